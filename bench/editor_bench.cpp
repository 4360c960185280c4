// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
// What the hotspot editor does for a teacher's hand, against decoding one page picture with
// libjpeg-turbo alone (which it does on every page it shows): (a) one edit on the fullest page
// (11.3, 65 hotspots), with its clips settled again and the page's rules judged, as after every
// change; (b) saving the whole table atomically (written beside the file, then renamed over it);
// (c) judging all 62 pages of a folder of made-up scans against their pictures, as the editor does
// after opening a folder: the work of it on one thread against decoding the 62 pictures alone, the
// time until every page is judged with the editor's workers, and how long the interface thread is
// held while it asks for all 62.
#include "benchsupport.h"
#include "contentfiles.h"
#include "hotspotdocument.h"
#include "media/pictures/picture.h"
#include "pagejudge.h"
#include "primerdata/pagecatalogue.h"
#include "scannedpage.h"
#include "tablefile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

using namespace saboq;
using namespace saboq::bench;
using namespace saboq::hotspots;

namespace {

// (c): the ratios of judging a folder's 62 pages against decoding their 62 pictures.
int judgeAllPages()
{
    QTemporaryDir folder;
    const HotspotTable builtIn = HotspotTable::readEmbedded().table;
    const QHash<QString, QString> items = scanned::readItemTexts(QStringLiteral(SABOQ_ITEMS_TSV));
    if (scanned::scanFonts().isEmpty() || items.isEmpty()) {
        std::fprintf(stderr, "editor_bench: no scan fonts or item texts\n");
        return 1;
    }
    QDir().mkpath(folder.filePath(QStringLiteral("Images/Muallim")));
    for (const PageRecord& page : PageCatalogue::pages()) {
        scanned::ScanStyle style;
        style.seed = quint32(page.lesson);
        QFile out(pictureFile(folder.path(), page.pageId));
        const QByteArray jpeg = scanned::scanPage(page.pageId, builtIn.page(page.pageId), items, style).jpeg;
        if (!out.open(QIODevice::WriteOnly) || out.write(jpeg) != jpeg.size())
            return 1;
    }
    const auto picture = [&](const QString& pageId, QString*) {
        return loadPictureFile(pictureFile(folder.path(), pageId)).image;
    };

    constexpr int kRuns = 5;
    std::vector<double> decode, oneThread, workers, asking;
    for (int run = 0; run < kRuns; ++run) {
        decode.push_back(millisecondsOf([&] {
            for (const PageRecord& page : PageCatalogue::pages())
                (void)picture(page.pageId, nullptr);
        }));
        oneThread.push_back(millisecondsOf([&] {
            for (const PageRecord& page : PageCatalogue::pages())
                (void)judgeFitToPicture(picture(page.pageId, nullptr), page.pageId,
                                        builtIn.page(page.pageId));
        }));
        PageJudge judge(picture, judgeFitToPicture);
        QElapsedTimer all;
        all.start();
        asking.push_back(millisecondsOf([&] {
            for (const PageRecord& page : PageCatalogue::pages())
                judge.judge(page.pageId, builtIn.page(page.pageId));
        }));
        judge.waitForAll();
        workers.push_back(all.nsecsElapsed() / 1e6);
        for (const PageRecord& page : PageCatalogue::pages()) {
            if (!judge.verdict(page.pageId)) {
                std::fprintf(stderr, "editor_bench: page %s was not judged\n", qPrintable(page.pageId));
                return 1;
            }
        }
    }
    const double d = median(decode), o = median(oneThread), w = median(workers), a = median(asking);
    std::printf("the 62 scans decoded by the picture loader (reference): %.1f ms (%.1f ms a page)\n", d,
                d / 62);
    std::printf("all 62 judged, decode and analysis, on one thread:      %.2fx (%.1f ms)\n", o / d, o);
    std::printf("all 62 judged by the editor's workers, until the last:  %.2fx (%.1f ms)\n", w / d, w);
    std::printf("the interface thread held while asking for all 62:      %.4fx of one decode (%.3f ms)\n",
                a / (d / 62), a);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv); // the scans are printed with fonts
    QTemporaryDir folder;
    const QString page = folder.filePath(QStringLiteral("page.jpeg"));
    QFile picture(page);
    const QByteArray jpeg = compress(photoLike(856, 536));
    if (!picture.open(QIODevice::WriteOnly) || picture.write(jpeg) != jpeg.size())
        return 1;
    picture.close();

    HotspotDocument document(HotspotTable::readEmbedded().table);
    AtomicFileWriter writer;
    TableFile file(folder.filePath(QStringLiteral("hotspots.tsv")), writer);
    file.open();
    const QString fullest = QStringLiteral("11.3");

    constexpr int kRuns = 41;
    std::vector<double> edit, save, decode;
    int failures = 0;
    for (int i = 0; i < kRuns; ++i) {
        edit.push_back(millisecondsOf([&] {
            // Alternating directions, so the nudges never merge into one step or leave the page.
            document.setRegion(fullest, 30,
                               document.page(fullest).at(29).region.translated(i % 2 ? -1 : 1, 0));
            failures += document.findings(fullest).isEmpty() ? 0 : 1;
        }));
        save.push_back(millisecondsOf(
            [&] { failures += file.save(document.table()).status == TableFile::SaveStatus::Saved ? 0 : 1; }));
        decode.push_back(millisecondsOf([&] { (void)libjpegAlone(page.toLocal8Bit().constData()); }));
    }
    if (failures > 0) {
        std::fprintf(stderr, "editor_bench: %d runs went wrong\n", failures);
        return 1;
    }
    const double e = median(edit), s = median(save), d = median(decode);
    std::printf("one 856 x 536 page decoded by libjpeg (reference): %.2f ms\n", d);
    std::printf("one edit on page 11.3, settled and judged:        %.3fx (%.3f ms)\n", e / d, e);
    std::printf("the whole table saved atomically (1,583 rows):    %.3fx (%.3f ms)\n", s / d, s);
    return judgeAllPages();
}
