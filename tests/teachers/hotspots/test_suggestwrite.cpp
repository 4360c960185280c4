// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotspotsuggest/suggest.h"
#include "primerdata/geometryrules.h"
#include "primerdata/pagecatalogue.h"
#include "scannedpage.h"
#include "suggestcommand.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <unistd.h>

using namespace saboq;

// saboq-hotspots suggest --write: the folder's own table written over atomically, with nothing a
// teacher made lost.
class TestSuggestWrite final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the tests; if it fails, none of them runs.
    void initTestCase();
    // Runs before each test, and again before each data row, so no case sees a table or backup
    // left by another.
    void init();
    // Qt Test pairs a test with its rows by the _data suffix, so the two must be renamed together.
    void allPages_keepsThePagesATeacherChangedAndThoseThatFit_data();
    void allPages_keepsThePagesATeacherChangedAndThoseThatFit();
    void standardOutput_keepsEveryReadableLineAndNamesTheOthers();
    void namedPage_overAnEmptyOrUnreadableTable_fillsTheRestFromTheBuiltInTable_data();
    void namedPage_overAnEmptyOrUnreadableTable_fillsTheRestFromTheBuiltInTable();
    void namedPage_keepsEveryOtherRowAndBacksUpATableWithATypo();
    void tableAnEditorWrote_isBackedUpBesideAnOlderBackup();
    void tableThatCannotBeRead_isNeverWrittenOver();
    void outputRedirectedIntoTheTable_isRefusedWithWhatToDo();

private:
    // Valid only after init() has filled m_folder: dereferencing an empty optional is undefined.
    QString tablePath() const { return m_folder->filePath(QStringLiteral("Images/Muallim/hotspots.tsv")); }
    QByteArray read(const QString& path) const;
    void write(const QString& path, const QByteArray& bytes) const;
    int run(const QStringList& arguments, QString& err) const;

    // The pictures generated once for the whole run; tests work on the copies in m_folder and
    // leave these alone.
    QTemporaryDir m_samples;
    // Optional so that init() can replace it: emplacing a new folder destroys the old one, which
    // deletes its files.
    std::optional<QTemporaryDir> m_folder;
    HotspotTable m_builtIn;
    QList<Hotspot> m_handMade; // the built-in table with pages 01.1 and 04.1 changed by hand
};

// Prepares what the tests share: the built-in table, a set of sample pictures drawn from it by a
// separate program, and a copy of the table with two hotspots moved as a teacher might move them.
void TestSuggestWrite::initTestCase()
{
    m_builtIn = HotspotTable::readEmbedded().table;
    QProcess tool;
    // The environment variable must name the sample page program. Without it nothing starts, the
    // wait below returns false and the run stops here.
    tool.start(qEnvironmentVariable("SABOQ_SAMPLEPAGES"),
               {QStringLiteral(SABOQ_HOTSPOTS_TSV), QStringLiteral(SABOQ_ITEMS_TSV), m_samples.path()});
    QVERIFY(tool.waitForFinished(60000));
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
    m_handMade = m_builtIn.hotspots();
    for (Hotspot& h : m_handMade)
        if ((h.page == u"01.1" && h.position == 7) || (h.page == u"04.1" && h.position == 1))
            h.region.translate(0, 2); // still in their rows
    // The moved hotspots must still satisfy the geometry rules, so that a page is kept for having
    // been changed and not treated differently for being invalid.
    QVERIFY(checkGeometry(HotspotTable(m_handMade)).isEmpty());
}

// Gives the test a new folder holding the pictures but no table; each test puts its own table in
// place, in the state it is about.
void TestSuggestWrite::init()
{
    m_folder.emplace();
    for (const PageRecord& page : PageCatalogue::pages()) {
        // The catalogue's paths may hold backslashes, which are ordinary file name characters on
        // Unix; as slashes they lead into subfolders, which write() creates.
        const QString path = QString(page.picturePath).replace(u'\\', u'/');
        write(m_folder->filePath(path), read(QDir(m_samples.path()).filePath(path)));
    }
}

// A file that cannot be opened reads as empty bytes, the same as an empty file.
QByteArray TestSuggestWrite::read(const QString& path) const
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check in here marks the test as failed but returns only from this helper; the calling
// test goes on.
void TestSuggestWrite::write(const QString& path, const QByteArray& bytes) const
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Runs the command in this process and returns its exit code. Messages are appended to err, so a
// string used for two runs holds the messages of both.
int TestSuggestWrite::run(const QStringList& arguments, QString& err) const
{
    QString out;
    QTextStream outStream(&out), errStream(&err);
    const int code = runSuggestCommand(arguments, outStream, errStream);
    // No test accepts -1 as an exit code, so stray output fails whichever test made the call.
    return out.isEmpty() ? code : -1; // --write puts nothing on standard output
}

void TestSuggestWrite::allPages_keepsThePagesATeacherChangedAndThoseThatFit_data()
{
    QTest::addColumn<bool>("all");
    QTest::newRow("as it comes") << false;
    QTest::newRow("--all: the fitting pages too") << true;
}

// The sample pages fit their built-in hotspots, except 01.2, printed where clicks on it miss.
void TestSuggestWrite::allPages_keepsThePagesATeacherChangedAndThoseThatFit()
{
    QFETCH(bool, all);
    // Replaces the sample picture copied by init(), which makes 01.2 the one page that needs a
    // suggestion without --all.
    write(m_folder->filePath(QStringLiteral("Images/Muallim/01.2.jpeg")),
          scanned::printBesideBuiltInHotspots(m_builtIn.page(u"01.2"),
                                              scanned::readItemTexts(QStringLiteral(SABOQ_ITEMS_TSV)))
              .jpeg);
    const QByteArray before = HotspotTable(m_handMade).toTsv();
    write(tablePath(), before);
    QString err;
    QStringList arguments{QStringLiteral("--write"), m_folder->path()};
    // Index 1 puts the option between --write and the folder: --write --all FOLDER.
    if (all)
        arguments.insert(1, QStringLiteral("--all"));
    const int code = run(arguments, err);
    // Both 0 and 1 count as a run that wrote the table; 2 is the code of a refusal, as the last
    // two tests show.
    QVERIFY2(code == 0 || code == 1, qPrintable(err));

    const HotspotTableResult after = HotspotTable::parse(read(tablePath()));
    QVERIFY2(after.ok(), qPrintable(after.error));
    QCOMPARE(after.table.hotspots().size(), PageCatalogue::kHotspotCount);
    const HotspotTable handMade(m_handMade);
    // These hold in both rows: even --all leaves a page changed by hand alone.
    QCOMPARE(after.table.page(u"01.1"), handMade.page(u"01.1"));
    QCOMPARE(after.table.page(u"04.1"), handMade.page(u"04.1"));
    QVERIFY2(err.contains(QStringLiteral("2 ta sahifa qo'lda o'zgartirilgan, ularga tegilmadi: 01.1, 04.1.")),
             qPrintable(err));
    QVERIFY(after.table.page(u"01.2") != m_builtIn.page(u"01.2")); // suggested from its picture
    if (all) {
        QVERIFY(after.table.page(u"11.2") != m_builtIn.page(u"11.2"));
        // The 60 suggested pages and the 2 kept ones make 62. Without --all the same 62 are split
        // as 1 suggested, 2 changed by hand and 59 left alone.
        QVERIFY2(err.contains(QStringLiteral("(60 ta sahifa taklif qilindi)")), qPrintable(err));
    } else {
        QCOMPARE(after.table.page(u"11.2"), m_builtIn.page(u"11.2"));
        QVERIFY2(err.contains(QStringLiteral("(1 ta sahifa taklif qilindi)")), qPrintable(err));
        // The pages left alone are named: those that fit, and those whose pictures could not be read
        // surely enough to judge (03.1's sample page), each with how to have them suggested anyway.
        const QRegularExpression fitting(
            QStringLiteral("Rasmiga allaqachon mos (\\d+) ta sahifaga tegilmadi: 01.3, "));
        // The first group is the count, the second the page list. The list's character class also
        // matches dots, but backtracking gives the closing one back to the pattern, so the last
        // page id is captured without it. A dot does not match a line break, so the advice must
        // stand on the same line as the list.
        const QRegularExpression unsure(QStringLiteral(
            "Rasmi ishonchli o'qilmagan (\\d+) ta sahifaga tegilmadi: ([0-9., ]+)\\. Joylar.*"
            "sahifalarni nomlang: saboq-hotspots suggest --write \\S+ \\d\\d\\.\\d, yoki hammasini: "
            "saboq-hotspots suggest --write --all "));
        const QRegularExpressionMatch fitted = fitting.match(err), doubted = unsure.match(err);
        QVERIFY2(fitted.hasMatch() && doubted.hasMatch(), qPrintable(err));
        // Split into whole ids, so that 03.1 must be an entry of its own.
        QVERIFY2(doubted.captured(2).split(QStringLiteral(", ")).contains(QStringLiteral("03.1")),
                 qPrintable(err));
        QCOMPARE(after.table.page(u"03.1"), m_builtIn.page(u"03.1"));
        QCOMPARE(fitted.captured(1).toInt() + doubted.captured(1).toInt(), 59);
    }
    // The table was ours, so no backup is kept.
    QVERIFY(!QFileInfo::exists(tablePath() + QStringLiteral(".bak")));
}

// "suggest FOLDER 11.2 > elsewhere.tsv" over a table with a typo: the other pages as the teacher
// left them, the line that could not be read named.
void TestSuggestWrite::standardOutput_keepsEveryReadableLineAndNamesTheOthers()
{
    QByteArray before = HotspotTable(m_handMade).toTsv();
    // The leading line break ties the match to the start of a row: page 05.1, position 3. The O
    // makes its left field unreadable as a number.
    before.replace("\n05.1\t3\t", "\n05.1\t3\tO");
    write(tablePath(), before);
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    // Without --write the table goes to standard output, and a line left out does not change the
    // exit code.
    QCOMPARE(runSuggestCommand({m_folder->path(), QStringLiteral("11.2")}, outStream, errStream), 0);
    outStream.flush();
    const HotspotTable printed = HotspotTable::parseLines(out.toUtf8()).table;
    QCOMPARE(printed.page(u"01.1"), HotspotTable(m_handMade).page(u"01.1"));
    // Just the row with the typo is missing; it is not filled in from the built-in table.
    QCOMPARE(printed.page(u"05.1").size(), m_builtIn.page(u"05.1").size() - 1);
    QCOMPARE(printed.page(u"04.1"), HotspotTable(m_handMade).page(u"04.1"));
    // Only the number of rows is compared, since the regions of 11.2 are now suggested from its
    // picture.
    QCOMPARE(printed.page(u"11.2").size(), m_builtIn.page(u"11.2").size());
    QVERIFY2(err.contains(QStringLiteral("«left» maydoni: 'O")) &&
                 err.contains(QStringLiteral("bu satr olinmadi")),
             qPrintable(err));
    QCOMPARE(read(tablePath()), before); // only read
}

void TestSuggestWrite::namedPage_overAnEmptyOrUnreadableTable_fillsTheRestFromTheBuiltInTable_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFEp\0a\0g\0e\0");
    QTest::newRow("no line a table's") << QByteArray("hotspots\nto do\n");
}

void TestSuggestWrite::namedPage_overAnEmptyOrUnreadableTable_fillsTheRestFromTheBuiltInTable()
{
    QFETCH(QByteArray, table);
    write(tablePath(), table);
    QString err;
    QVERIFY2(run({QStringLiteral("--write"), m_folder->path(), QStringLiteral("11.2")}, err) == 0,
             qPrintable(err));
    const HotspotTableResult after = HotspotTable::parse(read(tablePath()));
    QVERIFY2(after.ok(), qPrintable(after.error));
    QCOMPARE(after.table.hotspots().size(), PageCatalogue::kHotspotCount);
    // 08.1 was not named on the command line, so its rows can only have come from the built-in
    // table.
    QCOMPARE(after.table.page(u"08.1"), m_builtIn.page(u"08.1"));
    QVERIFY(checkGeometry(after.table).isEmpty());
    QVERIFY2(err.contains(QStringLiteral("taklif qilinmagan sahifalar dasturning ichki jadvalidan olindi")),
             qPrintable(err));
    // The old bytes are kept exactly, even where nothing in them could be used.
    QCOMPARE(read(tablePath() + QStringLiteral(".bak")), table);
}

void TestSuggestWrite::namedPage_keepsEveryOtherRowAndBacksUpATableWithATypo()
{
    QByteArray before = HotspotTable(m_handMade).toTsv();
    // replace() does nothing when it finds no match; this makes sure that the typo really gets
    // into the table.
    QVERIFY(before.contains("\n05.1\t3\t"));
    before.replace("\n05.1\t3\t", "\n05.1\t3\tO"); // a letter O typed before a left
    write(tablePath(), before);
    QString err;
    QVERIFY2(run({QStringLiteral("--write"), m_folder->path(), QStringLiteral("11.2")}, err) == 0,
             qPrintable(err));

    // The backup still holds the line with the typo, so the teacher can correct it and recover the
    // row.
    QCOMPARE(read(tablePath() + QStringLiteral(".bak")), before);
    QVERIFY2(err.contains(QStringLiteral("Eski jadval saqlab qo'yildi: ")) &&
                 err.contains(QStringLiteral("uning hamma satrlari o'qilmadi")),
             qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("«left» maydoni: 'O")), qPrintable(err));
    const HotspotTable after = HotspotTable::parseLines(read(tablePath())).table;
    // One row short: a table that is readable but for one line is not topped up from the built-in
    // one, unlike the unreadable tables above.
    QCOMPARE(after.hotspots().size(), PageCatalogue::kHotspotCount - 1);
    QCOMPARE(after.page(u"01.1"), HotspotTable(m_handMade).page(u"01.1"));
    QCOMPARE(after.page(u"05.1").size(), m_builtIn.page(u"05.1").size() - 1);

    // Written by this command, the table needs no second backup the next time.
    QVERIFY(run({QStringLiteral("--write"), m_folder->path(), QStringLiteral("11.2")}, err) == 0);
    // With .bak taken, a second backup would get this name. The table is still a row short here,
    // so missing rows alone do not call for a backup.
    QVERIFY(!QFileInfo::exists(tablePath() + QStringLiteral(".bak.1")));
    QCOMPARE(read(tablePath() + QStringLiteral(".bak")), before);
}

void TestSuggestWrite::tableAnEditorWrote_isBackedUpBesideAnOlderBackup()
{
    QByteArray crlf = HotspotTable(m_handMade).toTsv();
    crlf.replace("\n", "\r\n"); // read whole, but not in the form our tools write
    write(tablePath(), crlf);
    // Takes the first backup name, so the command has to choose the next one and leave this file
    // as it is.
    write(tablePath() + QStringLiteral(".bak"), "an older backup\n");
    QString err;
    QVERIFY2(run({QStringLiteral("--write"), m_folder->path(), QStringLiteral("11.2")}, err) == 0,
             qPrintable(err));
    QCOMPARE(read(tablePath() + QStringLiteral(".bak")), QByteArray("an older backup\n"));
    QCOMPARE(read(tablePath() + QStringLiteral(".bak.1")), crlf);
    QVERIFY2(err.contains(QStringLiteral("uni Saboq dasturlari yozmagan")), qPrintable(err));
}

void TestSuggestWrite::tableThatCannotBeRead_isNeverWrittenOver()
{
    // A folder in the table's place cannot be opened as a file whatever rights the user has,
    // whereas removed permissions would not stop root.
    QVERIFY(QDir().mkpath(tablePath()));
    QString err;
    QCOMPARE(run({QStringLiteral("--write"), m_folder->path(), QStringLiteral("11.2")}, err), 2);
    QVERIFY2(err.contains(QStringLiteral("papka, fayl emas; uning ustiga yozilmaydi")), qPrintable(err));
    QVERIFY(QFileInfo(tablePath()).isDir());
}

void TestSuggestWrite::outputRedirectedIntoTheTable_isRefusedWithWhatToDo()
{
    write(tablePath(), {}); // what "> FOLDER/Images/Muallim/hotspots.tsv" leaves before the command runs
    const int table = ::open(QFile::encodeName(tablePath()).constData(), O_WRONLY);
    QVERIFY(table >= 0);
    // Keeps the real standard output so that it can be put back after the call.
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(table, STDOUT_FILENO);
    // The command is handed string streams, so it can notice the redirection only by looking at
    // the process's own standard output.
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    // No check may stand between the two dup2 calls: a failing one would return with standard
    // output still pointing at the table, and the test report would go there. The code is
    // therefore stored and compared after the restore.
    const int code = runSuggestCommand({m_folder->path(), QStringLiteral("11.2")}, outStream, errStream);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(table);
    QCOMPARE(code, 2);
    QVERIFY(out.isEmpty());
    // The refusal gives the command to use instead, with this folder already filled in.
    QVERIFY2(err.contains(QStringLiteral("saboq-hotspots suggest --write %1")
                              .arg(QDir::toNativeSeparators(m_folder->path()))),
             qPrintable(err));
}

// The class is declared in a .cpp file, so the moc file included below is needed for its slots to
// be found and linked.
QTEST_MAIN(TestSuggestWrite)
#include "test_suggestwrite.moc"
