// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "suggestcommandsteps.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace saboq;

namespace {

// Keeps order and duplicates, so comparing its result with a list also checks the sequence. Each
// pointer is dereferenced unchecked and must not be null.
QStringList idsOf(const QList<const PageRecord*>& pages)
{
    QStringList ids;
    for (const PageRecord* page : pages)
        ids << page->pageId;
    return ids;
}

// Ids come out in catalogue order, which the page comparison relies on. An empty list gives the
// whole catalogue, and an id the catalogue lacks removes nothing.
QStringList everyPageBut(const QStringList& left)
{
    QStringList ids;
    for (const PageRecord& page : PageCatalogue::pages()) {
        if (!left.contains(page.pageId))
            ids << page.pageId;
    }
    return ids;
}

} // namespace

// Qt Test pairs each test slot with the slot of the same name ending in _data and runs it once for
// each row. Q_OBJECT in a source file needs the .moc include at the end.
class TestSuggestCommandSteps final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void arguments_refuseOrParse_data();
    void arguments_refuseOrParse();
    void pageChoice_followsTheFlagsAndTheTeachersEdits_data();
    void pageChoice_followsTheFlagsAndTheTeachersEdits();

private:
    // Lives as long as the test object and is shared by all rows; its destructor removes the
    // folder.
    QTemporaryDir m_dir;
    // Filled once before the tests; they change copies, so rows cannot affect one another.
    HotspotTable m_builtIn;
};

// Qt Test runs this before the first test, and a failed check here stops the tests from running on
// a missing folder or an empty table.
void TestSuggestCommandSteps::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Left empty, since the rows only need a path that exists and is not a folder.
    QFile file(m_dir.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    m_builtIn = HotspotTable::readEmbedded().table;
    QVERIFY(!m_builtIn.hotspots().isEmpty());
}

// The command line alone, without a suggestion: what ends the command, its code and its words,
// and what a command line that goes on is read as. DIR stands for a folder, FILE for a file.
void TestSuggestCommandSteps::arguments_refuseOrParse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode"); // -1: the command goes on
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("write");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QStringList>("named");
    const QString usage =
        QStringLiteral("Foydalanish: saboq-hotspots suggest --write [--all] PAPKA [SAHIFA...]\n");
    // clang-format off
    QTest::newRow("nothing") << QStringList() << 2 << usage << false << false << QStringList();
    QTest::newRow("flags only") << QStringList{"--write", "--all"} << 2 << usage << false << false << QStringList();
    // Help ends the command too, but with code 0, even though a folder follows.
    QTest::newRow("help") << QStringList{"--help", "DIR"} << 0 << usage << false << false << QStringList();
    QTest::newRow("no such folder") << QStringList{"DIR/none", "01.1"} << 2
        << "Papkani o'qib bo'lmadi: DIR/none\n" << false << false << QStringList();
    QTest::newRow("a file for the folder") << QStringList{"FILE"} << 2
        << "Papkani o'qib bo'lmadi: FILE\n" << false << false << QStringList();
    // The known 01.1 does not save the command: one unknown id refuses it, and the message names
    // that id.
    QTest::newRow("no such page") << QStringList{"DIR", "01.1", "17.1"} << 2
        << "Bunday sahifa yo'q: 17.1 (sahifalar 01.1 dan 16.3 gacha).\n" << false << false << QStringList();
    // Flags count only before the folder; after it, --write is looked up as a page id.
    QTest::newRow("a flag after the folder") << QStringList{"DIR", "--write"} << 2
        << "Bunday sahifa yo'q: --write (sahifalar 01.1 dan 16.3 gacha).\n" << false << false << QStringList();
    QTest::newRow("folder alone") << QStringList{"DIR"} << -1 << "" << false << false << QStringList();
    // The second 02.1 is dropped and the first keeps its place, so the result is 02.1, 01.1 and
    // not a sorted list.
    QTest::newRow("flags in any order, pages once each") << QStringList{"--all", "--write", "DIR", "02.1", "01.1", "02.1"}
        << -1 << "" << true << true << QStringList{"02.1", "01.1"};
    // clang-format on
}

void TestSuggestCommandSteps::arguments_refuseOrParse()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, words);
    QFETCH(bool, write);
    QFETCH(bool, all);
    QFETCH(QStringList, named);
    const QString dir = m_dir.path(), file = m_dir.filePath(QStringLiteral("file"));
    // FILE must be the whole argument, while DIR is replaced inside a longer one, so DIR/none
    // becomes a missing path within the temporary folder.
    for (QString& a : arguments)
        a = a == u"FILE" ? file : a.replace(QStringLiteral("DIR"), dir);
    words.replace(QStringLiteral("FILE"), file).replace(QStringLiteral("DIR"), dir);

    QString said;
    QTextStream err(&said);
    // Starts at the table's value for going on, so a successful parse must leave it untouched.
    int code = -1;
    const std::optional<detail::SuggestArguments> parsed = detail::parseArguments(arguments, err, code);
    err.flush();
    QCOMPARE(code, exitCode);
    QCOMPARE(parsed.has_value(), exitCode == -1);
    if (words.startsWith(u"Foydalanish")) // the usage goes on to say what each flag does
        QVERIFY2(said.startsWith(words), qPrintable(said));
    else
        QCOMPARE(said, words);
    // A refused command line has no value to dereference; the write, all and named columns of
    // those rows are not compared.
    if (!parsed)
        return;
    QCOMPARE(parsed->write, write);
    QCOMPARE(parsed->allPages, all);
    QCOMPARE(parsed->folder.absolutePath(), dir);
    QCOMPARE(idsOf(parsed->named), named);
}

// Which pages are suggested: named ones only and always; else every page, but with --write not
// one a teacher changed (a page without rows is not changed), and --all decides about the pages
// that fit their pictures.
void TestSuggestCommandSteps::pageChoice_followsTheFlagsAndTheTeachersEdits_data()
{
    QTest::addColumn<bool>("table"); // the folder has a table: 02.1 moved by a teacher, 03.1 without rows
    QTest::addColumn<bool>("write");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QStringList>("named");
    // Pages skipped because of a teacher's edits; when no page is named, the expected pages are
    // derived from this column as well.
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<bool>("leaveFitting");
    // clang-format off
    QTest::newRow("standard output") << true << false << false << QStringList() << QStringList() << false;
    // 02.1 is held back as edited, but 03.1, which has no rows, is still suggested.
    QTest::newRow("write") << true << true << false << QStringList() << QStringList{"02.1"} << true;
    // --all clears leaveFitting but does not release the edited 02.1.
    QTest::newRow("write all") << true << true << true << QStringList() << QStringList{"02.1"} << false;
    // Naming 02.1 overrides its edit, and the pages stay in the order given, 04.1 before 02.1.
    QTest::newRow("write named") << true << true << false << QStringList{"04.1", "02.1"} << QStringList() << false;
    QTest::newRow("write all named") << true << true << true << QStringList{"02.1"} << QStringList() << false;
    // Without a table there are no edits to protect, so nothing is kept.
    QTest::newRow("write without a table") << false << true << false << QStringList() << QStringList() << true;
    // clang-format on
}

void TestSuggestCommandSteps::pageChoice_followsTheFlagsAndTheTeachersEdits()
{
    QFETCH(bool, table);
    QFETCH(bool, write);
    QFETCH(bool, all);
    QFETCH(QStringList, named);
    QFETCH(QStringList, kept);
    QFETCH(bool, leaveFitting);

    detail::FolderTable own;
    if (table) {
        QList<Hotspot> rows = m_builtIn.hotspots();
        rows.removeIf([](const Hotspot& h) { return h.page == u"03.1"; });
        const auto moved =
            std::find_if(rows.begin(), rows.end(), [](const Hotspot& h) { return h.page == u"02.1"; });
        // Must come before the dereference below: if the built-in table had no row for 02.1, there
        // would be nothing to move.
        QVERIFY(moved != rows.end());
        // Moving one region by 1 to the right is enough for the whole page to count as changed.
        moved->region.translate(1, 0);
        own.exists = true;
        own.read.table = HotspotTable(rows);
        // Taken from the table just set, so the bytes and the parsed rows describe the same
        // content.
        own.bytes = own.read.table.toTsv();
    }
    detail::SuggestArguments args;
    args.write = write;
    args.allPages = all;
    for (const QString& id : named)
        args.named << PageCatalogue::findPage(id);

    const detail::PageChoice choice = detail::choosePages(args, own, m_builtIn);
    // With no names and 02.1 kept, this expects every catalogue page except 02.1.
    QCOMPARE(idsOf(choice.pages), named.isEmpty() ? everyPageBut(kept) : named);
    QCOMPARE(choice.kept, kept);
    QCOMPARE(choice.leaveFitting, leaveFitting);
}

// Runs without a GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(TestSuggestCommandSteps)
#include "test_suggestcommandsteps.moc"
