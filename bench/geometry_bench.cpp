// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
// What a content folder's own hotspot geometry adds to start-up: reading and judging its table
// against (a) reading the built-in table, which start-up does without one, and (b) decoding one page
// picture with libjpeg-turbo alone, which each lesson click does.
#include "benchsupport.h"
#include "primerdata/contentgeometry.h"
#include "primerdata/hotspottable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace saboq;
using namespace saboq::bench;

int main()
{
    QTemporaryDir withTable, without;
    QDir(withTable.path()).mkpath(QStringLiteral("Images/Muallim"));
    const QByteArray table = HotspotTable::readEmbedded().table.toTsv();
    QFile file(contentGeometryFile(withTable.path()));
    if (!file.open(QIODevice::WriteOnly) || file.write(table) != table.size())
        return 1;
    file.close();
    const QString page = withTable.filePath(QStringLiteral("page.jpeg"));
    QFile picture(page);
    const QByteArray jpeg = compress(photoLike(856, 536));
    if (!picture.open(QIODevice::WriteOnly) || picture.write(jpeg) != jpeg.size())
        return 1;
    picture.close();

    constexpr int kRuns = 41;
    std::vector<double> folder, builtIn, decode;
    int failures = 0;
    for (int i = 0; i < kRuns; ++i) {
        folder.push_back(millisecondsOf([&] {
            const ContentGeometry g = readContentGeometry(withTable.path());
            failures += g.ok() && g.fromFolder ? 0 : 1;
        }));
        builtIn.push_back(millisecondsOf([&] {
            const ContentGeometry g = readContentGeometry(without.path());
            failures += g.ok() && !g.fromFolder ? 0 : 1;
        }));
        decode.push_back(millisecondsOf([&] { (void)libjpegAlone(page.toLocal8Bit().constData()); }));
    }
    if (failures > 0) {
        std::fprintf(stderr, "geometry_bench: %d runs did not read the geometry\n", failures);
        return 1;
    }
    const double f = median(folder), b = median(builtIn), d = median(decode);
    std::printf("folder's table read and judged (%lld bytes, 1,583 hotspots): %.2f ms\n",
                static_cast<long long>(table.size()), f);
    std::printf("  vs the built-in table read alone:        %.2fx (%.2f ms)\n", f / b, b);
    std::printf("  vs one 856 x 536 page decoded by libjpeg: %.2fx (%.2f ms)\n", f / d, d);
    return 0;
}
