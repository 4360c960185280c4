// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
// Hotspots suggested from page pictures made to look scanned. (a) How well: per kind of page, the
// share of items that get exactly one region whose centre lies in the item's true hotspot, and the
// share of true hotspots whose middle, clicked, plays the right clip. (b) What it costs: a page's
// suggestion against decoding that page's picture with loadPictureFile (libjpeg-turbo).
#include "benchsupport.h"
#include "hotspotsuggest/suggest.h"
#include "media/pictures/picture.h"
#include "primerdata/pagecatalogue.h"
#include "primerdata/readingorder.h"
#include "scannedpage.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

using namespace saboq;

namespace {

struct Tally
{
    int pages = 0, pagesClean = 0, pagesAt95 = 0, items = 0, itemsFound = 0, clipsRight = 0;
    double worstPage = 1;
};

int baseLetters(const QString& text)
{
    int n = 0;
    for (QChar c : text)
        n += c.unicode() >= 0x0621 && c.unicode() <= 0x064A;
    return n;
}

// Letters: pages whose items are all names of letters (the alphabet pages 01.1 to 01.3 name them);
// verses: the last unit, read from the Quran; else syllables or words by how many letters an item has.
QString kindOf(const QString& pageId, const QList<Hotspot>& hotspots, const QHash<QString, QString>& items,
               const QSet<QString>& letterNames)
{
    if (pageId.startsWith(u"16."))
        return QStringLiteral("verses");
    QList<int> lengths;
    bool allNames = true;
    for (const Hotspot& h : hotspots) {
        allNames = allNames && letterNames.contains(items.value(h.clip));
        lengths << baseLetters(items.value(h.clip));
    }
    if (allNames)
        return QStringLiteral("letters");
    std::sort(lengths.begin(), lengths.end());
    return lengths.value(lengths.size() / 2) <= 2 ? QStringLiteral("syllables") : QStringLiteral("words");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // --pages prints each page's figures; --draw FOLDER saves each scan with the true hotspots (green)
    // and the suggested ones (red) over it; SUGGEST_PAGE=04.1 takes that page alone.
    const bool verbose = app.arguments().contains(QStringLiteral("--pages"));
    const qsizetype drawAt = app.arguments().indexOf(QStringLiteral("--draw"));
    const QString drawFolder = drawAt > 0 ? app.arguments().value(drawAt + 1) : QString();
    QTemporaryDir dir;
    // SUGGEST_FONTS=Amiri,... prints the scans in those faces instead.
    QStringList fonts = scanned::scanFonts();
    if (qEnvironmentVariableIsSet("SUGGEST_FONTS"))
        fonts = qEnvironmentVariable("SUGGEST_FONTS").split(u',');
    const QHash<QString, QString> items = scanned::readItemTexts(QStringLiteral(SABOQ_ITEMS_TSV));
    const HotspotTable table = HotspotTable::readEmbedded().table;
    if (!dir.isValid() || fonts.isEmpty() || items.isEmpty()) {
        std::fprintf(stderr, "bench_suggest: no temporary folder, scan fonts or item texts\n");
        return 1;
    }
    QSet<QString> letterNames;
    for (const QString& page : {QStringLiteral("01.1"), QStringLiteral("01.2"), QStringLiteral("01.3")})
        for (const Hotspot& h : table.page(page))
            letterNames.insert(items.value(h.clip));

    QMap<QString, Tally> tallies;
    int flagged = 0, flaggedPerfect = 0, silentMisses = 0;
    std::vector<double> ratios;
    double suggestTotal = 0, decodeTotal = 0;
    int n = 0, scans = 0;
    const QString only = qEnvironmentVariable("SUGGEST_PAGE");
    // Every page once in every font, each time with its own tilt, light and soiling.
    for (int round = 0; round < fonts.size(); ++round)
        for (const PageRecord& page : PageCatalogue::pages()) {
            ++n;
            if (!only.isEmpty() && page.pageId != only)
                continue;
            scanned::ScanStyle style;
            style.fontFamily = fonts[(page.lesson + round) % fonts.size()];
            style.tiltDegrees = (n % 2 ? -1 : 1) * (1.0 + ((n + 2 * round) % 5) * 0.25);
            style.seed = quint32(1000 + n);
            ++scans;
            const QList<Hotspot> builtIn = table.page(page.pageId);
            const scanned::ScannedPage scan = scanned::scanPage(page.pageId, builtIn, items, style);
            const QString path = dir.filePath(page.pageId + QStringLiteral(".jpeg"));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(scan.jpeg) != scan.jpeg.size())
                return 1;
            file.close();

            const QImage picture = loadPictureFile(path).image;
            PageSuggestion suggestion;
            std::vector<double> decode, suggest;
            for (int i = 0; i < (round == 0 ? 5 : 1); ++i) {
                decode.push_back(bench::millisecondsOf([&] { loadPictureFile(path); }));
                suggest.push_back(
                    bench::millisecondsOf([&] { suggestion = suggestPage(picture, page.pageId); }));
            }
            if (round == 0) {
                ratios.push_back(bench::median(suggest) / bench::median(decode));
                suggestTotal += bench::median(suggest);
                decodeTotal += bench::median(decode);
            }

            int found = 0, right = 0;
            for (const Hotspot& truth : scan.truth) {
                int inside = 0;
                for (const Hotspot& h : suggestion.hotspots)
                    inside += truth.region.contains(h.region.center());
                found += inside == 1;
                const Hotspot* clicked = hotspotAt(suggestion.hotspots, truth.region.center());
                right += clicked != nullptr && clicked->clip == truth.clip;
            }
            if (!drawFolder.isEmpty()) {
                QImage shown = picture.scaled(860, 540).convertToFormat(QImage::Format_RGB32);
                QPainter painter(&shown);
                painter.scale(2, 2);
                painter.setPen(QPen(Qt::darkGreen, 0.5));
                for (const Hotspot& h : scan.truth)
                    painter.drawRect(h.region);
                painter.setPen(QPen(Qt::red, 0.5));
                for (const Hotspot& h : suggestion.hotspots)
                    painter.drawRect(h.region);
                painter.end();
                shown.save(QDir(drawFolder).filePath(page.pageId + u'-' + style.fontFamily + QStringLiteral(".png")));
            }
            const bool perfect = found == scan.truth.size();
            flagged += !suggestion.problems.isEmpty();
            flaggedPerfect += !suggestion.problems.isEmpty() && perfect;
            silentMisses += suggestion.problems.isEmpty() && !perfect;
            Tally& t = tallies[kindOf(page.pageId, builtIn, items, letterNames)];
            const double share = double(found) / scan.truth.size();
            ++t.pages;
            t.pagesClean += suggestion.problems.isEmpty();
            t.pagesAt95 += share >= 0.95;
            t.items += int(scan.truth.size());
            t.itemsFound += found;
            t.clipsRight += right;
            t.worstPage = std::min(t.worstPage, share);
            if (verbose)
                std::printf("%s %-11s tilt %+.2f %-12s items %2d/%2lld clips %2d  %s\n",
                            qPrintable(page.pageId),
                            qPrintable(kindOf(page.pageId, builtIn, items, letterNames)), style.tiltDegrees,
                            qPrintable(style.fontFamily), found, qsizetype(scan.truth.size()), right,
                            qPrintable(suggestion.problems.join(u" | ")));
        }
    std::printf("(a) %d scans of the 62 pages, each page once in each font (tilt 1 to 2 degrees, blur, "
                "uneven light, grain, specks, "
                "JPEG quality 60, frame, page number; fonts %s):\n",
                scans, qPrintable(fonts.join(QStringLiteral(", "))));
    std::printf("    %-10s %5s %6s %9s %14s %12s %13s\n", "kind", "scans", "items", "item hit", "right clip",
                "worst scan", "scans >=95%");
    Tally all;
    for (auto it = tallies.cbegin(); it != tallies.cend(); ++it) {
        const Tally& t = it.value();
        std::printf("    %-10s %5d %6d %8.1f%% %13.1f%% %11.1f%% %8d of %d\n", qPrintable(it.key()), t.pages,
                    t.items, 100.0 * t.itemsFound / t.items, 100.0 * t.clipsRight / t.items,
                    100.0 * t.worstPage, t.pagesAt95, t.pages);
        all.pages += t.pages, all.items += t.items, all.itemsFound += t.itemsFound,
            all.clipsRight += t.clipsRight;
        all.pagesClean += t.pagesClean, all.pagesAt95 += t.pagesAt95;
    }
    std::printf("    %-10s %5d %6d %8.1f%% %13.1f%% %25d of %d; %d scans with no problem reported\n", "all",
                all.pages, all.items, 100.0 * all.itemsFound / all.items, 100.0 * all.clipsRight / all.items,
                all.pagesAt95, all.pages, all.pagesClean);
    std::printf("    flagged for a teacher's hand: %d scans (%d of them with every item found); not flagged "
                "but missing an item: %d scans\n",
                flagged, flaggedPerfect, silentMisses);
    std::printf(
        "(b) suggestion / loadPictureFile of the same 1284 x 804 JPEG: median ratio over the 62 pages %.2f "
        "(%.1f ms against %.1f ms a page on average)\n",
        bench::median(ratios), suggestTotal / double(ratios.size()), decodeTotal / double(ratios.size()));
    return 0;
}
