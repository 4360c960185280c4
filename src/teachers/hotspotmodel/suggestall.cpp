// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "suggestall.h"

#include "hotspotsuggest/suggest.h"
#include "pagepicture.h"
#include "primerdata/pagecatalogue.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>

namespace saboq::hotspots {

namespace {

// Only the regions say whether a teacher changed a page: clips and positions follow from them.
bool sameRegions(const QList<Hotspot>& a, const QList<Hotspot>& b)
{
    // The four-iterator form treats lists of different length as unequal. Order counts as well, so
    // the same regions listed in another order make a changed page.
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const Hotspot& x, const Hotspot& y) { return x.region == y.region; });
}

} // namespace

// Sorts each catalogue page into exactly one list, either in the report or in the returned pages
// to try. The report's lists are appended to, not cleared, so pass a fresh report.
QStringList pagesToSuggest(const HotspotTable& current, const HotspotTable& builtIn, SuggestAllChoice choice,
                           const std::function<PageState(const QString& pageId)>& stateOf,
                           SuggestAllReport* report)
{
    QStringList toTry;
    for (const PageRecord& record : PageCatalogue::pages()) {
        const QString& pageId = record.pageId;
        // Tested before the state, so a page changed by hand is reported only as such, even when
        // it also fits its picture, and stateOf is not called for it.
        if (!choice.handChanged && !sameRegions(current.page(pageId), builtIn.page(pageId))) {
            report->handChanged << pageId;
            continue;
        }
        // With choice.fitting set, Judging stands in for the real state so that the page falls
        // through to toTry. Otherwise only Ready and Unsure pages are held back; those still being
        // judged, without a picture, not fitting or breaking a rule are tried.
        const PageState state = choice.fitting ? PageState::Judging : stateOf(pageId);
        if (state == PageState::Ready)
            report->fitting << pageId;
        else if (state == PageState::Unsure)
            report->unsure << pageId;
        else
            toTry << pageId;
    }
    return toTry;
}

// Blocks until each page has been tried, calling waiting on the caller's thread meanwhile. The
// workers never touch the report; it is filled after they have finished.
void suggestPages(const QString& folder, const QStringList& pageIds, SuggestAllReport* report,
                  const std::function<void(int done)>& waiting)
{
    struct Outcome
    {
        PageSuggestion suggestion;
        QStringList problems;
    };
    // Sized before the jobs start, and each job writes only its own entry, so no lock is needed.
    // The list must not be resized or copied while jobs run, or its storage could move under them.
    QList<Outcome> outcomes(pageIds.size());
    std::atomic<int> done = 0;
    {
        // Half the cores at most: the window and the page judge go on meanwhile.
        QThreadPool pool;
        pool.setMaxThreadCount(qBound(1, QThread::idealThreadCount() / 2, 4));
        for (qsizetype i = 0; i < pageIds.size(); ++i) {
            // Capturing by reference works because the wait below keeps this function, and with it
            // the captured variables, alive until the last job ends. The index is captured by
            // value, since the loop goes on changing it.
            pool.start([&folder, &pageIds, &outcomes, &done, i] {
                const PagePicture picture = readPagePicture(folder, pageIds[i]);
                if (picture.image.isNull()) {
                    // Picture problems contain line breaks; simplified() turns them into single
                    // spaces, so each failed page fits on one line of the summary.
                    outcomes[i].problems << picture.problemUz.simplified();
                } else {
                    outcomes[i].suggestion = suggestPage(picture.image, pageIds[i]);
                    outcomes[i].problems = outcomes[i].suggestion.problems;
                }
                // Raised after the outcome is stored, for failed pages as well, so it counts pages
                // finished rather than pages suggested.
                ++done;
            });
        }
        // waitForDone returns false after 30 ms if jobs remain, which gives waiting a regular
        // turn. If all jobs end within the first 30 ms it is never called, and the final count may
        // go unreported, so callers should not rely on seeing done reach the total.
        while (!pool.waitForDone(30)) {
            if (waiting)
                waiting(done);
        }
    }
    // Going through pageIds again gives the report the order asked for, whichever job finished
    // first. A single problem puts the page in notDone, and any hotspots that came with the
    // suggestion are then not passed on.
    for (qsizetype i = 0; i < pageIds.size(); ++i) {
        const QString& pageId = pageIds[i];
        if (!outcomes[i].problems.isEmpty()) {
            report->notDone << pageId;
            report->problems.insert(pageId, outcomes[i].problems);
        } else {
            report->suggested << pageId;
            report->hotspots.insert(pageId, outcomes[i].suggestion.hotspots);
        }
    }
}

SuggestAllSummary summarizeSuggestAll(const SuggestAllReport& report)
{
    SuggestAllSummary summary;
    // Each line names its pages, so the teacher knows which to look at; the status bar has room for
    // counts only.
    const auto named = [](const QString& text, const QStringList& pageIds) {
        // For three pages the text gets the count 3, then a colon, the page ids separated by
        // commas and a full stop. An empty list gives the count 0 and the full stop alone.
        return pageIds.isEmpty() ? text.arg(0) + u'.'
                                 : text.arg(pageIds.size()) + QStringLiteral(": ") +
                                       pageIds.join(QStringLiteral(", ")) + u'.';
    };
    const QString counted =
        QStringLiteral("%1 ta sahifa rasmidan taklif qilindi.").arg(report.suggested.size());
    QStringList lines;
    // This line appears even when nothing was suggested, while the lines on skipped pages are
    // added only when there are such pages.
    lines << named(QStringLiteral("%1 ta sahifa rasmidan taklif qilindi"), report.suggested);
    if (!report.handChanged.isEmpty())
        lines << named(QStringLiteral("Qo'lda o'zgartirilgan %1 ta sahifaga tegilmadi"), report.handChanged);
    if (!report.fitting.isEmpty())
        lines << named(QStringLiteral("Rasmga allaqachon mos %1 ta sahifaga tegilmadi"), report.fitting);
    if (!report.unsure.isEmpty())
        lines << named(QStringLiteral("Rasmi ishonchli o'qilmagan %1 ta sahifaga tegilmadi (joylari to'g'ri "
                                      "bo'lishi mumkin, taklif ham ishonchsiz; ko'zdan kechiring)"),
                       report.unsure)
              << QStringLiteral("Ularni baribir taklif qilish uchun: sahifani ochib «Sahifani rasmdan taklif "
                                "qilish»ni bosing yoki «Hamma sahifalarni taklif qilish»da «Rasmga mos yoki "
                                "tekshirib bo'lmagan sahifalarni ham qayta taklif qilish»ni belgilang.");
    // Joins a page's problems with spaces into one entry. This has to come before the status line
    // is built, because both the choice of wording and the count there depend on failed.
    for (const QString& pageId : report.notDone)
        summary.failed << QStringLiteral("%1: %2").arg(pageId, report.problems.value(pageId).join(u' '));
    if (summary.failed.isEmpty()) {
        summary.statusLine = counted;
    } else {
        // With 5 pages suggested and 2 failed, the status line gives both counts but no page ids;
        // the ids of the failed pages are in summary.failed, next to their problems.
        summary.statusLine =
            counted + QStringLiteral(" %1 ta sahifa qo'lda tuzatilishi kerak.").arg(summary.failed.size());
        lines << QStringLiteral("%1 ta sahifani taklif qilib bo'lmadi; ular o'zgarmadi. Ulardan tayyor "
                                "bo'lmaganlari ro'yxatda «taklif chiqmadi» deb belgilandi: ularni qo'lda "
                                "tuzating.")
                     .arg(summary.failed.size());
    }
    summary.text = lines.join(u'\n');
    return summary;
}

} // namespace saboq::hotspots
