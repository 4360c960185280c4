// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documenttables.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace saboq::test;

namespace {

// Runs a bash script that lays out sample documents in a temporary folder, then checks the files
// against the expected tables. Before every test init() makes a new folder and rebuilds the
// expected list, chapters first and lessons after them; each test then calls makeDocuments()
// before it reads anything. Expected paths may hold backslashes, so they pass through nativePath()
// before they are compared or opened. The script's own path comes from the SABOQ_MAKE_DOCUMENTS
// environment variable, which has to be set for the run.
QString nativePath(const QString& folder, const QString& contentPath)
{
    return folder + u'/' + QString(contentPath).replace(u'\\', u'/');
}

// A file that cannot be opened reads as empty bytes, just like an empty one; the title check then
// fails for want of a title.
QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held. The folder must exist already, and a failure to open ends the
// whole run.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
}

} // namespace

// The sample documents that tools/samplecontent/make-documents.sh lays out for a newcomer.
class TestSampleDocuments final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void everyDocument_liesAtItsExactPathWithItsTitleAndArabicExamples();
    void secondRun_makesOnlyWhatIsMissing();

private:
    bool makeDocuments();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::vector<ExpectedLesson> m_documents;
};

void TestSampleDocuments::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_documents = tajwidChapters();
    const auto lessons = readingLessons();
    m_documents.insert(m_documents.end(), lessons.begin(), lessons.end());
}

bool TestSampleDocuments::makeDocuments()
{
    QProcess script;
    script.start(QStringLiteral("bash"), {qEnvironmentVariable("SABOQ_MAKE_DOCUMENTS"), m_dir->path()});
    // A script that never started, ran past 60 seconds, crashed or returned a nonzero code counts
    // as failed.
    if (!script.waitForFinished(60000) || script.exitStatus() != QProcess::NormalExit ||
        script.exitCode() != 0) {
        qWarning("%s", script.readAllStandardError().constData());
        return false;
    }
    return true;
}

void TestSampleDocuments::everyDocument_liesAtItsExactPathWithItsTitleAndArabicExamples()
{
    QVERIFY(makeDocuments());
    QSet<QString> made;
    for (QDirIterator it(m_dir->path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        made.insert(it.next());
    QSet<QString> expected;
    for (const ExpectedLesson& d : m_documents)
        expected.insert(nativePath(m_dir->path(), d.document));
    // Comparing whole sets catches a surplus file as well as a missing or misnamed one.
    QCOMPARE(made, expected);

    const QRegularExpression title(QStringLiteral("<title>([^<]+)</title>"));
    const QRegularExpression arabic(
        QStringLiteral("<p dir=\"rtl\" lang=\"ar\">[^<]*[\\x{0600}-\\x{06FF}][^<]*</p>"));
    QSet<QString> titles;
    for (const ExpectedLesson& d : m_documents) {
        // A new decoder for each document, since it carries its state and error flag from one call
        // to the next.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(read(nativePath(m_dir->path(), d.document)));
        QVERIFY2(!utf8.hasError(), qPrintable(d.document));
        const QRegularExpressionMatch match = title.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(d.document));
        // The title names the chapter or lesson by its number.
        const int number = d.button.mid(1).toInt();
        QVERIFY2(match.captured(1).startsWith(QString::number(number) + u'-'), qPrintable(match.captured(1)));
        titles.insert(match.captured(1));
        QVERIFY2(arabic.match(text).hasMatch(), qPrintable(d.document));
    }
    // The set drops duplicates, so equal sizes mean that no two documents share a title.
    QCOMPARE(titles.size(), qsizetype(m_documents.size()));
}

void TestSampleDocuments::secondRun_makesOnlyWhatIsMissing()
{
    QVERIFY(makeDocuments());
    const QString real = nativePath(m_dir->path(), m_documents.at(13).document);
    const QString removed = nativePath(m_dir->path(), m_documents.at(40).document);
    const QByteArray ownText = "<html><head><title>Haqiqiy matn</title></head></html>";
    write(real, ownText);
    // Read before the removal, to compare with what the second run makes.
    const QByteArray made = read(removed);
    QVERIFY(QFile::remove(removed));
    QVERIFY(makeDocuments());
    QCOMPARE(read(real), ownText);
    QCOMPARE(read(removed), made);
}

QTEST_GUILESS_MAIN(TestSampleDocuments)
#include "test_sampledocuments.moc"
