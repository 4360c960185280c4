// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
// What judging a page's fit to its picture costs, against decoding that page's picture with
// loadPictureFile (libjpeg-turbo): per page, on the 62 pages made to look scanned, the median of
// several runs each; and the whole folder, as the editor judges it after opening one.
#include "benchsupport.h"
#include "hotspotsuggest/pagefit.h"
#include "hotspotsuggest/pageink.h"
#include "media/pictures/picture.h"
#include "primerdata/pagecatalogue.h"
#include "scannedpage.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace saboq;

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
            bool fits = true;
            judge.push_back(bench::millisecondsOf(
                [&] { fits = judgePageFit(picture, page.pageId, builtIn.page(page.pageId)).fits(); }));
            marked += run == 0 && !fits;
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
    return 0;
}
