// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/contentpath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <climits>

using namespace saboq;

Q_DECLARE_METATYPE(ResolvedPath::Match)

namespace {

void makeFile(const QString& root, const QString& relative)
{
    const QString path = root + u'/' + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

// Finding content files whose names differ from the asked ones in letter case only.
class TestContentPath final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void resolves_data();
    void resolves();
    void relativePath_resolvesAgainstTheCurrentFolder();
    void folderThatLacksTheRest_givesWayToTheNextMatch();
    void repeatedDetours_areWalkedOnce();
    void upFromALinkedFolder_isWhereTheLinkLeads();
    void manyComponents_areWalkedWithoutRecursion();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestContentPath::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestContentPath::resolves_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("found"); // relative to the folder
    QTest::addColumn<ResolvedPath::Match>("match");

    using M = ResolvedPath::Match;
    QTest::newRow("exact") << QStringList{"Images/Muallim/04.1.jpeg", "Images/Muallim/04.1.JPEG"}
                           << "Images/Muallim/04.1.jpeg"
                           << "Images/Muallim/04.1.jpeg" << M::Exact;
    QTest::newRow("last component") << QStringList{"Images/Muallim/04.1.JPEG"} << "Images/Muallim/04.1.jpeg"
                                    << "Images/Muallim/04.1.JPEG" << M::OtherCase;
    QTest::newRow("middle component")
        << QStringList{"muallim(sound)/01.1/01.03.mp3"} << "Muallim(sound)/01.1/01.03.mp3"
        << "muallim(sound)/01.1/01.03.mp3" << M::OtherCase;
    QTest::newRow("every component") << QStringList{"IMAGES/MUALLIM/04.1.JPEG"} << "Images/Muallim/04.1.jpeg"
                                     << "IMAGES/MUALLIM/04.1.JPEG" << M::OtherCase;
    QTest::newRow("spaces, ampersand and full stops")
        << QStringList{"html/tajwid/07.Qir. & Tajw. ilmi.HTM"} << "HTML/Tajwid/07.Qir. & Tajw. ilmi.htm"
        << "html/tajwid/07.Qir. & Tajw. ilmi.HTM" << M::OtherCase;
    // Asked "Basm.mp3": "BASM.mp3" and "basm.MP3" differ in three characters, "basm.mp3" in one.
    // "bAsm.mp3" and "Basm.MP3" differ in two each: the lower in code-point order wins ('B' < 'b').
    QTest::newRow("fewest differing characters")
        << QStringList{"BASM.mp3", "basm.MP3", "basm.mp3"} << "Basm.mp3"
        << "basm.mp3" << M::OtherCase;
    QTest::newRow("tie: lower code points") << QStringList{"bAsm.mp3", "BASM.MP3", "Basm.MP3"} << "Basm.mp3"
                                            << "Basm.MP3" << M::OtherCase;
    QTest::newRow("non-ASCII: Cyrillic") << QStringList{"ДАРС/Кириш.htm"} << "Дарс/кириш.htm"
                                         << "ДАРС/Кириш.htm" << M::OtherCase;
    QTest::newRow("non-ASCII: Uzbek Latin and Greek final sigma")
        << QStringList{"OʻQISH/ΟΔΌΣ.htm"} << "oʻqish/οδόσ.htm"
        << "OʻQISH/ΟΔΌΣ.htm" << M::OtherCase;
    QTest::newRow("a file does not stand for a folder") << QStringList{"images"} << "Images/Muallim/04.1.jpeg"
                                                        << "Images/Muallim/04.1.jpeg" << M::Missing;
    QTest::newRow("missing: no name matches")
        << QStringList{"Images/Muallim/04.2.jpeg"} << "Images/Muallim/04.1.jpeg"
        << "Images/Muallim/04.1.jpeg" << M::Missing;
    QTest::newRow("a folder in another case, then '.'") << QStringList{"Ab/c.txt"} << "AB/./c.txt"
                                                        << "Ab/c.txt" << M::OtherCase;
    QTest::newRow("out of a folder in another case and into one")
        << QStringList{"Ab/c.txt", "Images/01.1.jpeg"} << "AB/../images/01.1.jpeg"
        << "Images/01.1.jpeg" << M::OtherCase;
    // Nothing continues after a file: the system finds no "c.txt/.", and neither does the lookup.
    QTest::newRow("missing: '.' after a file") << QStringList{"Ab/c.txt"} << "AB/c.txt/."
                                               << "AB/c.txt/." << M::Missing;
    QTest::newRow("missing: '..' after a file") << QStringList{"Ab/c.txt", "Ab/d.txt"} << "AB/c.txt/../d.txt"
                                                << "AB/c.txt/../d.txt" << M::Missing;
    QTest::newRow("missing: out and back in, after a file")
        << QStringList{"ROOT/secret.txt", "x/y"} << "x/../root/secret.txt/."
        << "x/../root/secret.txt/." << M::Missing;
    QTest::newRow("missing: folder missing") << QStringList{} << "Muallim(sound)/01.1/01.03.mp3"
                                             << "Muallim(sound)/01.1/01.03.mp3" << M::Missing;
}

void TestContentPath::resolves()
{
    QFETCH(QStringList, files);
    QFETCH(QString, asked);
    QFETCH(QString, found);
    QFETCH(ResolvedPath::Match, match);
    for (const QString& file : files)
        makeFile(m_dir->path(), file);

    const ResolvedPath resolved = resolveContentPath(m_dir->path() + u'/' + asked);
    QCOMPARE(resolved.path, m_dir->path() + u'/' + found);
    QCOMPARE(resolved.match, match);
}

void TestContentPath::relativePath_resolvesAgainstTheCurrentFolder()
{
    makeFile(m_dir->path(), "IMAGES/Muallim/01.1.jpeg");
    const QString previous = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
    const ResolvedPath resolved = resolveContentPath("Images/Muallim/01.1.jpeg");
    const ResolvedPath missing = resolveContentPath("Images/Muallim/01.2.jpeg");
    QDir::setCurrent(previous);

    QCOMPARE(resolved.path, QStringLiteral("IMAGES/Muallim/01.1.jpeg"));
    QCOMPARE(resolved.match, ResolvedPath::Match::OtherCase);
    QCOMPARE(missing.path, QStringLiteral("Images/Muallim/01.2.jpeg"));
    QCOMPARE(missing.match, ResolvedPath::Match::Missing);
}

void TestContentPath::folderThatLacksTheRest_givesWayToTheNextMatch()
{
    // "images" is the closer match, but only "IMAGES" holds the page.
    makeFile(m_dir->path(), "images/muallim/other.jpeg");
    makeFile(m_dir->path(), "IMAGES/MUALLIM/04.1.jpeg");
    const ResolvedPath resolved = resolveContentPath(m_dir->path() + "/Images/Muallim/04.1.jpeg");
    QCOMPARE(resolved.path, m_dir->path() + "/IMAGES/MUALLIM/04.1.jpeg");
    QCOMPARE(resolved.match, ResolvedPath::Match::OtherCase);
}

void TestContentPath::repeatedDetours_areWalkedOnce()
{
    // Every "ab" matches two folders and ".." leads back, so walking every way through would take
    // 2^40 steps before the last name is found missing: this would hang until the test's timeout.
    QVERIFY(QDir(m_dir->path()).mkpath("Ab"));
    QVERIFY(QDir(m_dir->path()).mkpath("aB"));
    makeFile(m_dir->path(), "aB/page.jpeg");
    const QString detours = QStringLiteral("ab/../").repeated(40);
    const ResolvedPath missing = resolveContentPath(m_dir->path() + u'/' + detours + "ab/other.jpeg");
    QCOMPARE(missing.match, ResolvedPath::Match::Missing);
    // The one folder that holds the page is still found behind all the detours.
    const ResolvedPath found = resolveContentPath(m_dir->path() + u'/' + detours + "ab/page.jpeg");
    QCOMPARE(found.match, ResolvedPath::Match::OtherCase);
    QVERIFY2(found.path.endsWith(u"/aB/page.jpeg"), qPrintable(found.path));
}

void TestContentPath::upFromALinkedFolder_isWhereTheLinkLeads()
{
    // "Lessons" links to elsewhere/inner: its ".." is elsewhere, as the system walks it, not the
    // folder that holds the link.
    makeFile(m_dir->path(), "elsewhere/inner/01.htm");
    makeFile(m_dir->path(), "elsewhere/STYLE.CSS");
    QVERIFY(QFile::link(m_dir->path() + "/elsewhere/inner", m_dir->path() + "/Lessons"));
    const ResolvedPath resolved = resolveContentPath(m_dir->path() + "/lessons/../style.css");
    QCOMPARE(resolved.match, ResolvedPath::Match::OtherCase);
    QCOMPARE(QFileInfo(resolved.path).canonicalFilePath(),
             QFileInfo(m_dir->path() + "/elsewhere/STYLE.CSS").canonicalFilePath());
}

void TestContentPath::manyComponents_areWalkedWithoutRecursion()
{
    makeFile(m_dir->path(), "Y.PNG");
    // As many components as a path the system opens can hold, each a ".": still found.
    const QString base = m_dir->path() + u'/';
    const qsizetype dots = (PATH_MAX - base.size() - 6) / 2;
    const ResolvedPath found = resolveContentPath(base + QStringLiteral("./").repeated(dots) + "y.png");
    QCOMPARE(found.match, ResolvedPath::Match::OtherCase);
    QCOMPARE(QFileInfo(found.path).canonicalFilePath(), QFileInfo(base + "Y.PNG").canonicalFilePath());
    // A path no file can have, of thirty thousand components: missing, and no stack overflow.
    const QString huge = base + QStringLiteral("./").repeated(30000) + "y.png";
    QCOMPARE(resolveContentPath(huge).match, ResolvedPath::Match::Missing);
    QCOMPARE(resolveContentPath(huge).path, huge);
}

QTEST_GUILESS_MAIN(TestContentPath)
#include "test_contentpath.moc"
