// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagejudge.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>

using namespace saboq;
using namespace saboq::hotspots;

namespace {

// Makes n regions 8 pixels wide at 10-pixel steps, so none overlap: n = 3 gives left edges 0, 10
// and 20. The count is what tells one request from another below.
QList<Hotspot> someHotspots(int n)
{
    QList<Hotspot> list(n);
    for (int i = 0; i < n; ++i)
        list[i].region = QRect(10 * i, 0, 8, 8);
    return list;
}

} // namespace

// Pages judged on worker threads: the latest request for a page is the one that counts.
class TestPageJudge final : public QObject
{
    Q_OBJECT

private slots:
    void newerRequest_supersedesTheOlder();
    void missingPicture_isSaidNotJudged();
};

void TestPageJudge::newerRequest_supersedesTheOlder()
{
    // Atomic because the fit function runs on worker threads. Declared before the judge, so it is
    // still alive when the judge is destroyed.
    std::atomic<int> calls = 0;
    const auto picture = [](const QString&, QString*) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    };
    // Slow enough that the second request comes while the first is being judged.
    const auto fit = [&calls](const QImage&, const QString&, const QList<Hotspot>& h) {
        ++calls;
        QThread::msleep(50);
        // The verdict carries the number of hotspots it was given, so the test can see which
        // request it answers; only a list of 5 fits.
        return FitVerdict{true, {}, h.size() == 5, {QString::number(h.size())}, {}, {}, {}};
    };
    PageJudge judge(picture, fit);
    QSignalSpy judged(&judge, &PageJudge::judged);
    judge.judge(QStringLiteral("04.1"), someHotspots(3));
    // A 10 ms head start against a 50 ms judging leaves the first request time to begin but not to
    // finish.
    QThread::msleep(10);
    judge.judge(QStringLiteral("04.1"), someHotspots(5));
    judge.judge(QStringLiteral("05.1"), someHotspots(2));
    // Asked before waitForAll(): while a request is open the page is pending and has no verdict.
    QVERIFY(judge.pending(QStringLiteral("04.1")));
    QVERIFY(!judge.verdict(QStringLiteral("04.1")));
    judge.waitForAll();

    QCOMPARE(judge.verdict(QStringLiteral("04.1"))->problems, QStringList{QStringLiteral("5")});
    QVERIFY(judge.verdict(QStringLiteral("04.1"))->fits);
    QCOMPARE(judge.verdict(QStringLiteral("05.1"))->problems, QStringList{QStringLiteral("2")});
    QCOMPARE(judged.count(), 2); // the older answer for 04.1 is never reported
    QVERIFY(!judge.pending(QStringLiteral("04.1")));
    // An upper bound, since the older request may have been judged in vain or dropped before it
    // started.
    QVERIFY(calls <= 3);
}

void TestPageJudge::missingPicture_isSaidNotJudged()
{
    bool fitCalled = false;
    PageJudge judge(
        [](const QString&, QString* problem) {
            *problem = QStringLiteral("Sahifa rasmi yo'q");
            // A null image together with a problem text is how the picture function reports
            // failure; the text must reach the verdict unchanged.
            return QImage();
        },
        [&fitCalled](const QImage&, const QString&, const QList<Hotspot>&) {
            fitCalled = true;
            return FitVerdict{};
        });
    judge.judge(QStringLiteral("01.1"), someHotspots(9));
    // The worker has to be done before the verdict and fitCalled are read.
    judge.waitForAll();
    const std::optional<FitVerdict> verdict = judge.verdict(QStringLiteral("01.1"));
    QVERIFY(verdict);
    QVERIFY(!verdict->pictureRead);
    QCOMPARE(verdict->pictureProblem, QStringLiteral("Sahifa rasmi yo'q"));
    QVERIFY(!fitCalled);
    QCOMPARE(pageState(true, verdict), PageState::NoPicture);
}

QTEST_GUILESS_MAIN(TestPageJudge)
#include "test_pagejudge.moc"
