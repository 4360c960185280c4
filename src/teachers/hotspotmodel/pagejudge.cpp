// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagejudge.h"

#include "hotspotsuggest/pagefit.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

namespace saboq::hotspots {

// The caller must pass a decoded picture, as pictureRead is set without looking at it. The
// misplaced positions join two lists, first those with no print under them and then those over two
// items, so they are not in ascending order.
FitVerdict judgeFitToPicture(const QImage& picture, const QString& pageId, const QList<Hotspot>& hotspots)
{
    const PageFit fit = judgePageFit(picture, pageId, hotspots);
    FitVerdict verdict;
    verdict.pictureRead = true;
    verdict.fits = fit.fits();
    verdict.unsure = fit.judgement() == FitJudgement::Unsure;
    verdict.doubt = fit.doubtUz();
    verdict.problems = fit.problemsUz();
    verdict.itemsWithoutHotspot = fit.itemsWithoutHotspotRegions;
    verdict.itemsPlayingAnother = fit.itemsPlayingAnotherClipRegions;
    verdict.misplacedHotspots = fit.hotspotsWithoutPrintPositions + fit.hotspotsOverTwoItemsPositions;
    return verdict;
}

// Half the cores, held within 1..4: a single core gives 1 / 2 = 0 and is raised to 1, while 16
// cores give 8 and are cut to 4.
PageJudge::PageJudge(PictureFunction picture, FitFunction fit, QObject* parent)
    : QObject(parent), m_picture(std::move(picture)), m_fit(std::move(fit))
{
    // Leave cores to the interface and to other work on a shared machine.
    m_pool.setMaxThreadCount(qBound(1, QThread::idealThreadCount() / 2, 4));
}

PageJudge::~PageJudge()
{
    // Drops the jobs that have not started, then waits for the running ones. They use this
    // object's functions, mutex and hash, so members must not be destroyed before the wait ends.
    m_pool.clear();
    m_pool.waitForDone();
}

void PageJudge::judge(const QString& pageId, const QList<Hotspot>& hotspots)
{
    // One counter serves all pages and starts handing out numbers at 1, so no two requests share a
    // generation and the 0 returned for an unknown page matches none.
    quint64 generation = 0;
    {
        QMutexLocker lock(&m_mutex);
        generation = ++m_next;
        m_latest.insert(pageId, generation);
    }
    // Removing the old verdict right away makes verdict() empty and pending() true until the new
    // answer arrives. Since m_verdicts has no lock, judge() must be called on the thread this
    // object lives in.
    m_verdicts.remove(pageId);
    m_pool.start([this, pageId, hotspots, generation] {
        const auto current = [&] {
            QMutexLocker lock(&m_mutex);
            return m_latest.value(pageId) == generation;
        };
        if (!current())
            return;
        FitVerdict verdict;
        const QImage picture = m_picture(pageId, &verdict.pictureProblem);
        // Checked again after decoding, so a request superseded meanwhile skips the analysis. It
        // still posts its verdict, which the check on delivery then discards.
        if (!picture.isNull() && current()) {
            verdict = m_fit(picture, pageId, hotspots);
            verdict.pictureRead = true;
        }
        // Hands the answer to this object's own thread through its event queue, so workers never
        // touch m_verdicts.
        QMetaObject::invokeMethod(
            this,
            [this, pageId, generation, verdict] {
                {
                    // A newer request may have come in while the answer was queued. The lock is
                    // released before the signal, because a slot may call judge() or pending(),
                    // and this mutex is not recursive.
                    QMutexLocker lock(&m_mutex);
                    if (m_latest.value(pageId) != generation)
                        return;
                }
                m_verdicts.insert(pageId, verdict);
                emit judged(pageId);
            },
            Qt::QueuedConnection);
    });
}

std::optional<FitVerdict> PageJudge::verdict(const QString& pageId) const
{
    const auto it = m_verdicts.constFind(pageId);
    return it == m_verdicts.cend() ? std::nullopt : std::optional<FitVerdict>(*it);
}

bool PageJudge::pending(const QString& pageId) const
{
    // A page never asked for is not pending; one asked for stays pending until its verdict is
    // stored.
    QMutexLocker lock(&m_mutex);
    return m_latest.contains(pageId) && !m_verdicts.contains(pageId);
}

// Waiting for the pool is not enough: the finished jobs have only queued their answers, and
// sending the posted events stores them and emits judged. Call it on the thread this object lives
// in, as sendPostedEvents requires.
void PageJudge::waitForAll()
{
    m_pool.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

} // namespace saboq::hotspots

namespace saboq::hotspots {

PageState pageState(bool obeysRules, const std::optional<FitVerdict>& verdict)
{
    // The order decides which state wins. A broken rule is reported even before any verdict
    // exists, and the verdict is read only after it is known to be there.
    if (!obeysRules)
        return PageState::BreaksRule;
    if (!verdict)
        return PageState::Judging;
    if (!verdict->pictureRead)
        return PageState::NoPicture;
    if (verdict->fits)
        return PageState::Ready;
    return verdict->unsure ? PageState::Unsure : PageState::DoesNotFit;
}

QString pageStateMark(PageState state)
{
    // BreaksRule leaves the switch for the return at the end. With no default case, a compiler can
    // warn when a new state has no mark.
    switch (state) {
    case PageState::Judging:
        return QStringLiteral("… tekshirilmoqda");
    case PageState::Ready:
        return QStringLiteral("✓ tayyor");
    case PageState::Unsure:
        return QStringLiteral("? ko'zdan kechiring");
    case PageState::DoesNotFit:
        return QStringLiteral("⚠ rasmga mos emas");
    case PageState::NoPicture:
        return QStringLiteral("? rasm o'qilmadi");
    case PageState::BreaksRule:
        break;
    }
    return QStringLiteral("✗ tuzatish kerak");
}

} // namespace saboq::hotspots
