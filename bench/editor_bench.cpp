// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
// What the hotspot editor does for a teacher's hand, against decoding one page picture with
// libjpeg-turbo alone (which it does on every page it shows): (a) one edit on the fullest page
// (11.3, 65 hotspots), with its clips settled again and the page's rules judged, as after every
// change; (b) saving the whole table atomically (written beside the file, then renamed over it).
#include "benchsupport.h"
#include "hotspotdocument.h"
#include "tablefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace saboq;
using namespace saboq::bench;
using namespace saboq::hotspots;

int main()
{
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
    return 0;
}
