// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "primerdata/hotspottable.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <functional>
#include <optional>

namespace saboq::hotspots {

// How a page's hotspots lie on its picture.
struct FitVerdict
{
    bool pictureRead = false; // false: no picture to judge by (pictureProblem says why)
    QString pictureProblem;
    bool fits = false;
    QStringList problems;             // in Uzbek, what does not fit ("3 ta yozuv ustida joy yo'q")
    QList<QRect> itemsWithoutHotspot; // design coordinates, for marking them on the page
    QList<QRect> itemsPlayingAnother; // the same, for items whose click plays another item's clip
    QList<int> misplacedHotspots;     // 1-based list positions: no print under them, or two items
    // No miss found, but the print could not be read surely enough to know where every click lands:
    // never called ready. doubt says why, in Uzbek.
    bool unsure = false;
    QString doubt;
};

// A page's hotspots judged against its picture with the same page analysis the suggestion makes.
// Safe to call from any thread.
FitVerdict judgeFitToPicture(const QImage& picture, const QString& pageId, const QList<Hotspot>& hotspots);

// Judges pages against their pictures on worker threads, so the window answers while 62 pictures
// are decoded and analysed. Asking again for a page supersedes what was asked before: a job that
// has not started yet for an older request is skipped, and an older answer is never reported.
class PageJudge final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageJudge)

public:
    // The analysis of a decoded picture; called on worker threads.
    using FitFunction = std::function<FitVerdict(const QImage& picture, const QString& pageId,
                                                 const QList<Hotspot>& hotspots)>;
    // How a page's picture is found and decoded; called on worker threads. A null image with
    // problem set when there is none to be had.
    using PictureFunction = std::function<QImage(const QString& pageId, QString* problem)>;

    PageJudge(PictureFunction picture, FitFunction fit, QObject* parent = nullptr);
    ~PageJudge() override;

    void judge(const QString& pageId, const QList<Hotspot>& hotspots);
    // The latest answer for the page; none while it is still being judged or was never asked for.
    std::optional<FitVerdict> verdict(const QString& pageId) const;
    bool pending(const QString& pageId) const;
    // Blocks until every job asked for so far has run and reported (tests, a benchmark).
    void waitForAll();

signals:
    void judged(const QString& pageId);

private:
    PictureFunction m_picture;
    FitFunction m_fit;
    QThreadPool m_pool;
    mutable QMutex m_mutex; // guards m_latest, read by the workers
    QHash<QString, quint64> m_latest;
    quint64 m_next = 0;
    QHash<QString, FitVerdict> m_verdicts; // interface thread only
};

} // namespace saboq::hotspots

namespace saboq::hotspots {

// A page's state as the page list and the check panel show it.
enum class PageState
{
    Judging,    // obeys the rules; its picture is still being looked at
    Ready,      // obeys the rules and fits its picture
    Unsure,     // obeys the rules, no miss was found, but the picture could not be read surely enough
    DoesNotFit, // obeys the rules, but the hotspots lie beside the print
    NoPicture,  // obeys the rules; there is no picture to judge by
    BreaksRule, // the courseware would not start with it
};

PageState pageState(bool obeysRules, const std::optional<FitVerdict>& verdict);
// The mark in the page list: a sign and a word or two ("✓ tayyor"). Every sign is drawn from
// DejaVu Sans Mono, which the package depends on.
QString pageStateMark(PageState state);

} // namespace saboq::hotspots
