// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "suggestall.h"

#include <QTemporaryDir>
#include <QTest>

using namespace saboq;
using namespace saboq::hotspots;

// Which pages "suggest all pages" tries and what it tells, without a window.
class TestSuggestAll final : public QObject
{
    Q_OBJECT

private slots:
    void pagesToSuggest_leaveAloneWhatTheTeacherDidNotAskFor_data();
    void pagesToSuggest_leaveAloneWhatTheTeacherDidNotAskFor();
    void pageWithoutPicture_isNotDone_andTheSummarySaysWhy();
};

void TestSuggestAll::pagesToSuggest_leaveAloneWhatTheTeacherDidNotAskFor_data()
{
    QTest::addColumn<bool>("handChanged"); // 01.1 moved by a pixel
    // Kept as an int in the table and cast back to PageState in the callback.
    QTest::addColumn<int>("state01_2");    // how 01.2 stands against its picture
    QTest::addColumn<bool>("askHandChanged");
    QTest::addColumn<bool>("askFitting");
    // Names the place where the page must end up, in the words the lambda "where" returns.
    QTest::addColumn<QString>("where01_1"); // tried, handChanged, fitting or unsure
    QTest::addColumn<QString>("where01_2");
    const int misfit = int(PageState::DoesNotFit), ready = int(PageState::Ready),
              unsure = int(PageState::Unsure);
    // clang-format off
    QTest::newRow("as built in, nothing fits")  << false << misfit << false << false << "tried" << "tried";
    QTest::newRow("changed by hand")            << true << misfit << false << false << "handChanged" << "tried";
    QTest::newRow("changed by hand, asked for") << true << misfit << true << false << "tried" << "tried";
    QTest::newRow("fitting")                    << false << ready << false << false << "tried" << "fitting";
    QTest::newRow("fitting, asked for")         << false << ready << false << true << "tried" << "tried";
    QTest::newRow("unsure")                     << false << unsure << false << false << "tried" << "unsure";
    // Asking for fitting pages also brings in the unsure ones; there is no separate switch for
    // them.
    QTest::newRow("unsure, asked for")          << false << unsure << false << true << "tried" << "tried";
    // clang-format on
}

void TestSuggestAll::pagesToSuggest_leaveAloneWhatTheTeacherDidNotAskFor()
{
    QFETCH(bool, handChanged);
    QFETCH(int, state01_2);
    QFETCH(bool, askHandChanged);
    QFETCH(bool, askFitting);
    QFETCH(QString, where01_1);
    QFETCH(QString, where01_2);
    const HotspotTable builtIn = HotspotTable::readEmbedded().table;
    QList<Hotspot> rows = builtIn.hotspots();
    // One pixel on one region is enough for the whole page to count as changed by hand.
    if (handChanged)
        rows.first().region.translate(1, 0);
    SuggestAllReport report;
    // The pages to try come back as the result, while those left alone are sorted into the report
    // by reason.
    const QStringList tried = pagesToSuggest(
        HotspotTable(rows), builtIn, {askHandChanged, askFitting},
        [state01_2](const QString& pageId) {
            // Pages other than 01.2 do not fit, so they are tried unless changed by hand.
            return pageId == u"01.2" ? PageState(state01_2) : PageState::DoesNotFit;
        },
        &report);
    // Looks in the four places in turn. "lost" matches no expected value, so a page that is in
    // none of them fails the row.
    const auto where = [&](const QString& pageId) {
        return tried.contains(pageId)                ? QStringLiteral("tried")
               : report.handChanged.contains(pageId) ? QStringLiteral("handChanged")
               : report.fitting.contains(pageId)     ? QStringLiteral("fitting")
               : report.unsure.contains(pageId)      ? QStringLiteral("unsure")
                                                     : QStringLiteral("lost");
    };
    QCOMPARE(where(QStringLiteral("01.1")), where01_1);
    QCOMPARE(where(QStringLiteral("01.2")), where01_2);
    // The four lists must add up to the 62 pages, so that none is dropped or counted twice: with
    // 01.1 changed by hand, 61 are tried and 1 is left alone.
    QCOMPARE(tried.size() + report.handChanged.size() + report.fitting.size() + report.unsure.size(), 62);
    // A page left alone unsure is named, with the way to have it suggested anyway.
    const QString text = summarizeSuggestAll(report).text;
    // Compared as booleans to check both ways: the sentence must be there when 01.2 was left
    // unsure, and must be absent otherwise.
    QCOMPARE(text.contains(QStringLiteral("Rasmi ishonchli o'qilmagan 1 ta sahifaga tegilmadi")),
             where01_2 == u"unsure");
    QCOMPARE(text.contains(QStringLiteral("«Sahifani rasmdan taklif qilish»")), where01_2 == u"unsure");
}

void TestSuggestAll::pageWithoutPicture_isNotDone_andTheSummarySaysWhy()
{
    // A new, empty folder, so there is no picture to find for the page.
    QTemporaryDir folder;
    SuggestAllReport report;
    int calls = 0;
    suggestPages(folder.path(), {QStringLiteral("04.1")}, &report, [&calls](int) { ++calls; });
    // The page is listed as not done and brings no hotspots, so a missing picture cannot pass for
    // an empty suggestion.
    QCOMPARE(report.notDone, QStringList{QStringLiteral("04.1")});
    QVERIFY(report.hotspots.isEmpty());
    const SuggestAllSummary summary = summarizeSuggestAll(report);
    QCOMPARE(summary.failed.size(), 1);
    // Only the start is fixed, the page id and then the cause, which leaves room for details after
    // it.
    QVERIFY2(summary.failed.front().startsWith(QStringLiteral("04.1: Sahifa rasmi yo'q")),
             qPrintable(summary.failed.front()));
    // The summary gives the count even when it is 0.
    QVERIFY2(summary.text.startsWith(QStringLiteral("0 ta sahifa rasmidan taklif qilindi.")),
             qPrintable(summary.text));
}

QTEST_GUILESS_MAIN(TestSuggestAll)
#include "test_suggestall.moc"
