// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "primerdata/hotspottable.h"

#include <QTest>

using namespace saboq;

namespace {

// Feeds small tables, built as byte strings, to the two readers of HotspotTable and compares what
// each makes of the same damage. parse is the strict one: for a faulty text it gives an error and
// no hotspots. parseLines goes on past the fault, keeps the rows it can read and lists the errors
// with their lines. A function whose name ends in _data fills a table of cases, and QtTest runs
// the test of the same name once for each case. The tests share only these constants, so they can
// run in any order.
const QByteArray kHeader = QByteArray(HotspotTable::kHeader);
const QByteArray kRow1 = "01.1\t1\t251\t93\t46\t83\tinvisible\t01.1/04";
const QByteArray kRow2 = "01.1\t2\t196\t96\t46\t83\tinvisible\t01.1/05";
// On another page than the two rows above, so a test can ask for page 04.1 alone and see whether a
// row that follows damaged lines was kept.
const QByteArray kRow3 = "04.1\t1\t10\t20\t30\t40\tinvisible\t04.1/01";

} // namespace

// How a table a teacher has touched is read: its forms of numbers and line ends, the causes named for
// the usual damage, and every good line kept around a bad one.
class TestTableLines final : public QObject
{
    Q_OBJECT

private slots:
    void coordinates_oneRule_data();
    void coordinates_oneRule();
    void fileFaults_areNamedOrHarmless_data();
    void fileFaults_areNamedOrHarmless();
    void oneBadLine_keepsEveryOtherLine();
    void duplicatePosition_keepsTheFirst();
    void missingHeader_keepsTheFirstRow();
    void millionsOfBadLines_keepTheFirstErrorsAndCountTheRest();
};

// INT_MIN can mark a refusal because it lies far outside the accepted range of -100000 to 100000
// and so is no possible result of a good row.
void TestTableLines::coordinates_oneRule_data()
{
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<int>("value"); // INT_MIN: refused
    QTest::newRow("plain") << QByteArray("251") << 251;
    QTest::newRow("negative") << QByteArray("-5") << -5;
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("minus zero") << QByteArray("-0") << 0;
    QTest::newRow("leading zeros") << QByteArray("000251") << 251;
    // Seven digits, one more than 100000 has, and still 251: the value decides, not the length of
    // the text.
    QTest::newRow("more leading zeros") << QByteArray("0000251") << 251;
    QTest::newRow("the bound") << QByteArray("-100000") << -100000;
    QTest::newRow("past the bound") << QByteArray("100001") << INT_MIN;
    // Twenty digits, too large for a 64-bit integer as well, so the number has to be refused and
    // not wrapped round into the range.
    QTest::newRow("far past any int") << QByteArray("99999999999999999999") << INT_MIN;
    QTest::newRow("plus sign") << QByteArray("+5") << INT_MIN;
    QTest::newRow("space before") << QByteArray(" 5") << INT_MIN;
    QTest::newRow("a sign alone") << QByteArray("-") << INT_MIN;
    QTest::newRow("a fraction") << QByteArray("2.5") << INT_MIN;
}

void TestTableLines::coordinates_oneRule()
{
    QFETCH(QByteArray, left);
    QFETCH(int, value);
    const HotspotTableResult result =
        HotspotTable::parse(kHeader + "\n01.1\t1\t" + left + "\t93\t46\t83\tinvisible\t01.1/04\n");
    if (value == INT_MIN) {
        // The message says the rule, not only that the field is wrong.
        QVERIFY2(result.error.contains(u"line 2, field left") &&
                     result.error.contains(u"decimal digits, a minus sign before a negative number"),
                 qPrintable(result.error));
        return;
    }
    // Has to come before first(): a failed QVERIFY2 leaves the function, and first() must not be
    // called on an empty list.
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.table.hotspots().first().region.left(), value);
}

// The error column is compared with the start of the English message, while errorUz may stand
// anywhere in the Uzbek one.
void TestTableLines::fileFaults_areNamedOrHarmless_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error"); // empty: read whole
    QTest::addColumn<QString>("errorUz");
    QTest::addColumn<int>("rows"); // what the lenient reading keeps
    const QByteArray lf = kHeader + "\n" + kRow1 + "\n" + kRow2 + "\n";
    // FF FE is the byte-order mark of little-endian UTF-16; the loop below then puts a zero byte
    // after each ASCII character.
    QByteArray crlf = lf, cr = lf, utf16 = "\xFF\xFE";
    crlf.replace("\n", "\r\n");
    // No line feed is left in this text. The strict reading refuses it, yet the lenient one still
    // finds both rows.
    cr.replace("\n", "\r");
    for (char c : lf)
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + lf << ""
                                     << "" << 2;
    QTest::newRow("CRLF line ends") << crlf << ""
                                    << "" << 2;
    QTest::newRow("byte-order mark and CRLF") << "\xEF\xBB\xBF" + crlf << ""
                                              << "" << 2;
    QTest::newRow("old Mac line ends")
        << cr << "line 1: the line ends in a carriage return alone (old Mac line ends)"
        << "1-satr: satr faqat CR belgisi bilan tugaydi" << 2;
    // The length is given because a QByteArray made from a C string would end at the NUL and hold
    // nothing. Only the first row is damaged, so one of the two stays.
    QTest::newRow("NUL after the header")
        << kHeader + "\n" + QByteArray("\0", 1) + kRow1 + "\n" + kRow2 + "\n"
        << "line 2: holds a NUL byte"
        << "2-satr: satrda NUL bayt bor" << 1;
    QTest::newRow("UTF-16") << utf16 << "line 1: the file is UTF-16 text; save it as UTF-8"
                            << "fayl UTF-16 kodlashida saqlangan" << 0;
    // A header that is refused does not cost the row below it: the lenient reading still keeps 1.
    QTest::newRow("header with spaces for tabs")
        << QByteArray(kHeader).replace('\t', "  ") + "\n" + kRow1 + "\n"
        << "line 1: the header's names are parted by spaces; they must be parted by tabs"
        << "tab bilan" << 1;
    // Without a tab the whole row counts as a single field, hence "1 tab-separated fields".
    QTest::newRow("row with spaces for tabs")
        << kHeader + "\n" + QByteArray(kRow1).replace('\t', ' ') + "\n" + kRow2 + "\n"
        << "line 2: 1 tab-separated fields, expected 8: the fields are parted by spaces, not tabs"
        << "bo'sh joy bilan ajratilgan" << 1;
}

// Reads the same bytes both ways. A harmless text must give equal hotspots from both readers; a
// faulty one must leave the strict table empty, with its error equal to the first that the lenient
// reading lists.
void TestTableLines::fileFaults_areNamedOrHarmless()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    QFETCH(QString, errorUz);
    QFETCH(int, rows);
    const HotspotTableResult strict = HotspotTable::parse(text);
    const HotspotTableLines lenient = HotspotTable::parseLines(text);
    QCOMPARE(lenient.table.hotspots().size(), rows);
    if (error.isEmpty()) {
        QVERIFY2(strict.ok(), qPrintable(strict.error));
        QVERIFY(lenient.whole());
        QCOMPARE(strict.table.hotspots(), lenient.table.hotspots());
        return;
    }
    QVERIFY2(strict.error.startsWith(error), qPrintable(strict.error));
    QVERIFY(strict.table.hotspots().isEmpty());
    QVERIFY(!lenient.whole());
    QCOMPARE(lenient.errors.first().text, strict.error);
    QVERIFY2(lenient.errors.first().textUz.contains(errorUz), qPrintable(lenient.errors.first().textUz));
}

void TestTableLines::oneBadLine_keepsEveryOtherLine()
{
    const QByteArray bad = "04.1\t2\t1O\t20\t30\t40\tinvisible\t04.1/02"; // a letter O for a zero
    const QByteArray text = kHeader + "\n" + kRow1 + "\n" + kRow2 + "\n" + bad + "\n" + kRow3 + "\n";
    const HotspotTableLines read = HotspotTable::parseLines(text);
    QCOMPARE(read.table.hotspots().size(), 3);
    QCOMPARE(read.table.page(u"04.1").size(), 1);
    QCOMPARE(read.table.line(read.table.page(u"04.1").first()), 5);
    QCOMPARE(read.errors.size(), 1);
    const TableLineError& e = read.errors.first();
    QCOMPARE(e.line, 4);
    QCOMPARE(e.page, QStringLiteral("04.1"));
    QCOMPARE(e.textUz,
             QStringLiteral("4-satr, «left» maydoni: '1O' koordinata emas: -100000 dan 100000 gacha "
                            "butun son kerak (o'nlik raqamlar, manfiy sonning oldida minus)"));
    QCOMPARE(e.text, HotspotTable::parse(text).error);
}

// The repeated row has the same page and position as kRow2 but 300 for its left edge, so finding
// 196 in the last hotspot proves that the earlier row won.
void TestTableLines::duplicatePosition_keepsTheFirst()
{
    QByteArray again = kRow2;
    again.replace("196", "300");
    const HotspotTableLines read =
        HotspotTable::parseLines(kHeader + "\n" + kRow1 + "\n" + kRow2 + "\n" + again + "\n");
    QCOMPARE(read.table.hotspots().size(), 2);
    QCOMPARE(read.table.hotspots().last().region.left(), 196);
    QCOMPARE(read.errors.size(), 1);
    QCOMPARE(read.errors.first().line, 4);
    QCOMPARE(read.errors.first().textUz,
             QStringLiteral("4-satr, «position» maydoni: 01.1-sahifada 2-o'rin allaqachon bor (3-satr)"));
}

void TestTableLines::missingHeader_keepsTheFirstRow()
{
    const HotspotTableLines read = HotspotTable::parseLines(kRow1 + "\n" + kRow2 + "\n");
    QCOMPARE(read.table.hotspots().size(), 2);
    QCOMPARE(read.errors.size(), 1);
    QCOMPARE(read.errors.first().line, 1);
    // The fault is the file's and not one page's, so the error names no page.
    QVERIFY(read.errors.first().page.isEmpty());
}

void TestTableLines::millionsOfBadLines_keepTheFirstErrorsAndCountTheRest()
{
    // 4 MiB of empty lines between two rows: once 1.8 GB of errors' words.
    constexpr qsizetype kEmpty = 4 * 1024 * 1024;
    const QByteArray text = kHeader + "\n" + kRow1 + "\n" + QByteArray(kEmpty, '\n') + kRow3 + "\n";
    const HotspotTableLines read = HotspotTable::parseLines(text);
    QCOMPARE(read.errors.size(), HotspotTableLines::kMostKeptErrors);
    // Errors past the limit are counted though their texts are dropped, so the sum is still one
    // for each empty line.
    QCOMPARE(read.errors.size() + read.moreErrors, kEmpty);
    QCOMPARE(read.errors.first().line, 3);
    QCOMPARE(read.errors.last().line, 2 + int(HotspotTableLines::kMostKeptErrors));
    QCOMPARE(read.table.hotspots().size(), 2);
    QCOMPARE(read.table.line(read.table.page(u"04.1").first()), 3 + int(kEmpty));
    QCOMPARE(HotspotTable::parse(text).error, read.errors.first().text);
}

QTEST_APPLESS_MAIN(TestTableLines)
#include "test_tablelines.moc"
