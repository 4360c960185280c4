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
    QTest::addColumn<bool>("fits");        // 01.2 fits its picture
    QTest::addColumn<bool>("askHandChanged");
    QTest::addColumn<bool>("askFitting");
    QTest::addColumn<QString>("where01_1"); // tried, handChanged or fitting
    QTest::addColumn<QString>("where01_2");
    QTest::newRow("as built in, nothing fits") << false << false << false << false << "tried"
                                               << "tried";
    QTest::newRow("changed by hand") << true << false << false << false << "handChanged"
                                     << "tried";
    QTest::newRow("changed by hand, asked for") << true << false << true << false << "tried"
                                                << "tried";
    QTest::newRow("fitting") << false << true << false << false << "tried"
                             << "fitting";
    QTest::newRow("fitting, asked for") << false << true << false << true << "tried"
                                        << "tried";
}

void TestSuggestAll::pagesToSuggest_leaveAloneWhatTheTeacherDidNotAskFor()
{
    QFETCH(bool, handChanged);
    QFETCH(bool, fits);
    QFETCH(bool, askHandChanged);
    QFETCH(bool, askFitting);
    QFETCH(QString, where01_1);
    QFETCH(QString, where01_2);
    const HotspotTable builtIn = HotspotTable::readEmbedded().table;
    QList<Hotspot> rows = builtIn.hotspots();
    if (handChanged)
        rows.first().region.translate(1, 0);
    SuggestAllReport report;
    const QStringList tried = pagesToSuggest(
        HotspotTable(rows), builtIn, {askHandChanged, askFitting},
        [fits](const QString& pageId) { return fits && pageId == u"01.2"; }, &report);
    const auto where = [&](const QString& pageId) {
        return tried.contains(pageId)                ? QStringLiteral("tried")
               : report.handChanged.contains(pageId) ? QStringLiteral("handChanged")
               : report.fitting.contains(pageId)     ? QStringLiteral("fitting")
                                                     : QStringLiteral("lost");
    };
    QCOMPARE(where(QStringLiteral("01.1")), where01_1);
    QCOMPARE(where(QStringLiteral("01.2")), where01_2);
    QCOMPARE(tried.size() + report.handChanged.size() + report.fitting.size(), 62);
}

void TestSuggestAll::pageWithoutPicture_isNotDone_andTheSummarySaysWhy()
{
    QTemporaryDir folder;
    SuggestAllReport report;
    int calls = 0;
    suggestPages(folder.path(), {QStringLiteral("04.1")}, &report, [&calls](int) { ++calls; });
    QCOMPARE(report.notDone, QStringList{QStringLiteral("04.1")});
    QVERIFY(report.hotspots.isEmpty());
    const SuggestAllSummary summary = summarizeSuggestAll(report);
    QCOMPARE(summary.failed.size(), 1);
    QVERIFY2(summary.failed.front().startsWith(QStringLiteral("04.1: Sahifa rasmi yo'q")),
             qPrintable(summary.failed.front()));
    QVERIFY2(summary.text.startsWith(QStringLiteral("0 ta sahifa rasmidan taklif qilindi.")),
             qPrintable(summary.text));
}

QTEST_GUILESS_MAIN(TestSuggestAll)
#include "test_suggestall.moc"
