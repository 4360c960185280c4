// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
// What judging a page's fit to its picture costs, against decoding that page's picture with
// loadPictureFile (libjpeg-turbo): per page, on the 62 pages made to look scanned, the median of
// several runs each; and the whole folder, as the editor judges it after opening one. Then the
// verdicts: on pages whose print lies under the built-in hotspots (scans in every face, grain and
// trait, phone scans, the sample pages ./run draws) how many are called fitting, unsure and not
// fitting (false marks); on pages whose print was moved so that a click on some item's middle
// misses, how many are called fitting (there must be none: the exit code is 1 if there are).
#include "benchsupport.h"
#include "hotspotsuggest/pagefit.h"
#include "hotspotsuggest/pageink.h"
#include "media/pictures/picture.h"
#include "primerdata/geometryrules.h"
#include "primerdata/pagecatalogue.h"
#include "primerdata/readingorder.h"
#include "scannedpage.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using namespace saboq;

namespace {

struct VerdictTally
{
    int pages = 0, fits = 0, unsure = 0, misfit = 0;
    QStringList named; // the pages of the count that should be none
    void add(FitJudgement j, const QString& name, FitJudgement wrong)
    {
        ++pages;
        fits += j == FitJudgement::Fits;
        unsure += j == FitJudgement::Unsure;
        misfit += j == FitJudgement::DoesNotFit;
        if (j == wrong)
            named << name;
    }
    void print(const char* kind) const
    {
        std::printf("    %-22s %5d %6d (%4.1f%%) %6d (%4.1f%%) %6d (%4.1f%%)  %s\n", kind, pages, fits,
                    100.0 * fits / std::max(pages, 1), unsure, 100.0 * unsure / std::max(pages, 1), misfit,
                    100.0 * misfit / std::max(pages, 1), qPrintable(named.mid(0, 8).join(u", ")));
    }
};

// Whether a click on the middle of some item, printed where truth says, misses its clip.
bool aClickMisses(const QList<Hotspot>& hotspots, const QList<Hotspot>& truth)
{
    return std::any_of(truth.begin(), truth.end(), [&](const Hotspot& t) {
        const Hotspot* clicked = hotspotAt(hotspots, t.region.center());
        return clicked == nullptr || clicked->clip != t.clip;
    });
}

// The page's print set off its hotspots as another printer may: smaller and off the middle, or
// moved across by half of each item's width.
QList<Hotspot> printMoved(QList<Hotspot> hotspots, bool across)
{
    const QPointF middle(215, 135);
    for (Hotspot& h : hotspots) {
        if (across)
            h.region.translate(h.region.width() / 2, 0);
        else
            h.region.moveCenter(
                (middle + (QPointF(h.region.center()) - middle) * 0.82 + QPointF(10, 6)).toPoint());
    }
    return hotspots;
}

// The verdicts; false when the material cannot be made.
bool tallyVerdicts(const HotspotTable& builtIn, const QHash<QString, QString>& items,
                   const QStringList& fonts, const QTemporaryDir& dir, bool& passedAMiss)
{
    const QString only = qEnvironmentVariable("PAGEFIT_PAGE");
    std::printf("verdicts:\n    %-22s %5s %15s %15s %15s  %s\n", "pages", "count", "fits", "unsure",
                "does not fit", "named");
    VerdictTally scans, phones, samples, fixture, moved;
    int movedWithoutMiss = 0;
    // PAGEFIT_PAGES=1 names every page marked, with what was found.
    const bool verbose = qEnvironmentVariableIsSet("PAGEFIT_PAGES");
    QString what; // the material being judged, for PAGEFIT_PAGES
    const auto judged = [&](const QImage& picture, const QString& pageId, const QList<Hotspot>& hotspots) {
        const PageFit fit = judgePageFit(picture, pageId, hotspots);
        if (verbose && fit.missFound())
            std::printf("      %s %s: %s\n", qPrintable(what), qPrintable(pageId),
                        qPrintable(fit.problems().join(u"; ")));
        return fit.judgement();
    };
    for (const PageRecord& page : PageCatalogue::pages()) {
        if (!only.isEmpty() && page.pageId != only)
            continue;
        const QList<Hotspot> own = builtIn.page(page.pageId);
        for (const bool phone : {false, true}) {
            for (const scanned::ScanStyle& style : phone ? scanned::phoneStyles(page.lesson, fonts)
                                                         : scanned::measuredStyles(page.lesson, fonts)) {
                const scanned::ScannedPage scan = scanned::scanPage(page.pageId, own, items, style);
                const QString name =
                    QStringLiteral("%1 %2 %3").arg(page.pageId, style.fontFamily).arg(style.grain);
                what = phone ? QStringLiteral("phone") : QStringLiteral("scan");
                // Wide rows move the print and its true hotspots apart from the built-in ones.
                (phone ? phones : scans)
                    .add(judged(scan.picture, page.pageId, scan.truth), name, FitJudgement::DoesNotFit);
            }
        }
        // Print moved, in one face a page, at the usual grain.
        scanned::ScanStyle style = scanned::measuredStyles(page.lesson, fonts).value(1);
        for (const bool across : {false, true}) {
            const scanned::ScannedPage scan =
                scanned::scanPage(page.pageId, printMoved(own, across), items, style);
            if (hotspotKindOf(page.pageId) != HotspotKind::Invisible || !aClickMisses(own, scan.truth)) {
                ++movedWithoutMiss;
                continue;
            }
            what = QStringLiteral("moved");
            moved.add(judged(scan.picture, page.pageId, own),
                      page.pageId + (across ? QStringLiteral(" across") : QStringLiteral(" margins")),
                      FitJudgement::Fits);
        }
    }
    what = QStringLiteral("fixture");
    for (const int height : {16, 20, 25, 30, 35, 40}) {
        const scanned::ScannedPage scan =
            scanned::printBesideBuiltInHotspots(builtIn.page(u"01.2"), items, height);
        const FitJudgement j = judged(scan.picture, QStringLiteral("01.2"), builtIn.page(u"01.2"));
        fixture.add(j, QStringLiteral("01.2 type %1").arg(height), FitJudgement::Fits);
        std::printf("    01.2 beside its hotspots, type %d units: %s\n", height,
                    j == FitJudgement::Fits     ? "fits"
                    : j == FitJudgement::Unsure ? "unsure"
                                                : "does not fit");
    }

    QProcess tool;
    const QString folder = dir.filePath(QStringLiteral("samples"));
    tool.start(QStringLiteral(SABOQ_SAMPLEPAGES),
               {QStringLiteral(SABOQ_HOTSPOTS_TSV), QStringLiteral(SABOQ_ITEMS_TSV), folder});
    if (!tool.waitForFinished(120000) || tool.exitCode() != 0) {
        std::fprintf(stderr, "bench_pagefit: saboq-samplepages failed\n");
        return false;
    }
    what = QStringLiteral("sample");
    for (const PageRecord& page : PageCatalogue::pages()) {
        if (!only.isEmpty() && page.pageId != only)
            continue;
        const QString path = QDir(folder).filePath(QString(page.picturePath).replace(u'\\', u'/'));
        samples.add(judged(loadPictureFile(path).image, page.pageId, builtIn.page(page.pageId)), page.pageId,
                    FitJudgement::DoesNotFit);
    }
    std::printf("  judged against the hotspots the print was set under (named: the false marks):\n");
    scans.print("scans");
    phones.print("phone scans");
    samples.print("sample pages");
    std::printf("  judged against the built-in hotspots, the print moved so that a click on some item's "
                "middle misses (named: those called fitting):\n");
    fixture.print("01.2 beside, 6 sizes");
    moved.print("moved print");
    std::printf("    (%d moved pages left out: loudspeakers, or no click missed)\n", movedWithoutMiss);
    passedAMiss = fixture.fits + moved.fits > 0;
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const HotspotTable builtIn = HotspotTable::readEmbedded().table;
    const QHash<QString, QString> items = scanned::readItemTexts(QStringLiteral(SABOQ_ITEMS_TSV));
    const QStringList fonts = scanned::scanFonts();
    if (items.isEmpty() || fonts.isEmpty()) {
        std::fprintf(stderr, "bench_pagefit: the item texts or the scan fonts are missing\n");
        return 1;
    }
    QTemporaryDir dir;
    std::vector<double> ratios;
    double judgeTotal = 0, decodeTotal = 0, inkTotal = 0;
    int marked = 0;
    for (const PageRecord& page : PageCatalogue::pages()) {
        scanned::ScanStyle style;
        style.fontFamily = fonts.value(page.lesson % fonts.size());
        style.tiltDegrees = (page.lesson % 5 - 2) * 0.6;
        style.seed = quint32(page.lesson);
        const scanned::ScannedPage scan =
            scanned::scanPage(page.pageId, builtIn.page(page.pageId), items, style);
        const QString path = dir.filePath(page.pageId + QStringLiteral(".jpeg"));
        if (!bench::writeFile(path, scan.jpeg))
            return 1;
        const QImage picture = loadPictureFile(path).image;
        std::vector<double> decode, judge, ink;
        for (int run = 0; run < 5; ++run) {
            decode.push_back(bench::millisecondsOf([&] { loadPictureFile(path); }));
            bool marks = false;
            judge.push_back(bench::millisecondsOf(
                [&] { marks = judgePageFit(picture, page.pageId, builtIn.page(page.pageId)).missFound(); }));
            marked += run == 0 && marks;
            if (run == 0 && marks && qEnvironmentVariableIsSet("PAGEFIT_PAGES"))
                std::printf("  marked: %s %s\n", qPrintable(page.pageId),
                            qPrintable(judgePageFit(picture, page.pageId, builtIn.page(page.pageId))
                                           .problems()
                                           .join(u"; ")));
            ink.push_back(bench::millisecondsOf([&] { suggest::readPageInk(picture); }));
        }
        ratios.push_back(bench::median(judge) / bench::median(decode));
        judgeTotal += bench::median(judge);
        decodeTotal += bench::median(decode);
        inkTotal += bench::median(ink);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("judgePageFit / loadPictureFile of the same 1284 x 804 JPEG, 62 scanned pages: median %.2f, "
                "largest %.2f; all 62 pages %.2f (judging %.0f ms, decoding %.0f ms); pages marked %d (their "
                "print lies under these hotspots)\n",
                bench::median(ratios), ratios.back(), judgeTotal / decodeTotal, judgeTotal, decodeTotal,
                marked);
    // The page analysis it shares with the suggestion, on its own.
    std::printf("of which readPageInk / loadPictureFile: all 62 pages %.2f\n", inkTotal / decodeTotal);
    bool passedAMiss = false;
    if (!tallyVerdicts(builtIn, items, fonts, dir, passedAMiss))
        return 1;
    return passedAMiss ? 1 : 0;
}
