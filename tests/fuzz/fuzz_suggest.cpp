// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The hotspot suggestion on decoded pictures of any size and content. The first byte picks the page,
// the second how the rest becomes a picture: a JPEG decoded reduced to the suggestion's working size,
// as a large page picture is, or raw pixels of a size given by the next four bytes (1 x N, tiny,
// up to 4096 x 4096 and, rarely, 8192 wide or high) and a format, the remaining bytes repeated over
// them (blank from a byte or two, noise from many). Whatever the picture, the page gets its full count
// of regions that reach into the page panel, and a suggestion with no problems obeys the geometry rules;
// the fit verdict on the picture marks every misfit it counts.
#include "fuzzsupport.h"
#include "hotspotsuggest/pagefit.h"
#include "hotspotsuggest/pageink.h"
#include "hotspotsuggest/suggest.h"
#include "media/error.h"
#include "media/pictures/jpegdecoder.h"
#include "primerdata/geometryrules.h"
#include "primerdata/pagecatalogue.h"

#include <QGuiApplication>
#include <QImage>

using saboq::fuzz::fail;

namespace {

constexpr QImage::Format kFormats[] = {QImage::Format_Grayscale8, QImage::Format_RGB888,
                                       QImage::Format_RGB32,      QImage::Format_ARGB32,
                                       QImage::Format_Indexed8,   QImage::Format_Mono};

QImage rawPicture(const std::uint8_t* data, std::size_t size, unsigned mode)
{
    if (size < 4)
        return {};
    const bool large = (mode & 0x80) != 0;
    const int limit = large ? 8192 : 4096;
    int width = 1 + (data[0] | data[1] << 8) % limit;
    int height = 1 + (data[2] | data[3] << 8) % limit;
    // One side at most may be large, so that a picture stays within the harness's memory limit.
    if (large && width > 4096 && height > 4096)
        height = 1 + height % 512;
    QImage image(width, height, kFormats[(mode >> 1) % std::size(kFormats)]);
    if (image.isNull())
        return {};
    if (image.format() == QImage::Format_Indexed8) {
        QList<QRgb> table;
        for (int i = 0; i < 256; ++i)
            table << qRgb(i, (i * 7) & 0xFF, 255 - i);
        image.setColorTable(table);
    } else if (image.format() == QImage::Format_Mono) {
        image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    }
    data += 4, size -= 4;
    const qsizetype bytes = image.sizeInBytes();
    uchar* bits = image.bits();
    if (size == 0) {
        std::memset(bits, 0xFF, std::size_t(bytes));
    } else {
        for (qsizetype at = 0; at < bytes; at += qsizetype(size))
            std::memcpy(bits + at, data, std::size_t(std::min<qsizetype>(qsizetype(size), bytes - at)));
    }
    return image;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static int argc = 1;
    static char name[] = "saboq-fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static auto* application = new QGuiApplication(argc, argv);
    (void)application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const QList<saboq::PageRecord>& pages = saboq::PageCatalogue::pages();
    const saboq::PageRecord& page = pages[data[0] % pages.size()];
    const unsigned mode = data[1];
    data += 2, size -= 2;

    QImage picture;
    if ((mode & 1) == 0) {
        try {
            const QByteArray bytes =
                QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
            picture = saboq::decodeJpegReduced(bytes, saboq::suggest::PageInk::kWorkingSize).image;
            const QSize full = picture.size();
            saboq::fuzz::noteOutcome(1, std::uint64_t(full.width()));
            saboq::fuzz::noteOutcome(2, std::uint64_t(full.height()));
        } catch (const saboq::Error& error) {
            if (error.kind() != QStringLiteral("PictureError"))
                fail(QStringLiteral("unexpected error %1: %2").arg(error.kind(), error.message()));
            return 0;
        }
    } else {
        picture = rawPicture(data, size, mode);
    }

    const saboq::PageSuggestion suggestion = saboq::suggestPage(picture, page.pageId);
    if (suggestion.hotspots.size() != page.hotspotCount)
        fail(QStringLiteral("%1 regions on page %2, which has %3")
                 .arg(suggestion.hotspots.size())
                 .arg(page.pageId)
                 .arg(page.hotspotCount));
    for (const saboq::Hotspot& h : suggestion.hotspots)
        if (h.region.isEmpty() || !saboq::kPagePanelArea.intersects(h.region))
            fail(QStringLiteral("region %1,%2 %3 x %4 on page %5 outside the panel")
                     .arg(h.region.x())
                     .arg(h.region.y())
                     .arg(h.region.width())
                     .arg(h.region.height())
                     .arg(page.pageId));
    if (suggestion.problems.isEmpty() &&
        !saboq::checkPageGeometry(page.pageId, suggestion.hotspots).isEmpty())
        fail(QStringLiteral("page %1 breaks the geometry rules with no problem reported").arg(page.pageId));
    saboq::fuzz::noteOutcome(3, std::uint64_t(suggestion.problems.size()));

    if (suggestion.itemInk.size() != suggestion.hotspots.size())
        fail(QStringLiteral("page %1: %2 item boxes for %3 hotspots")
                 .arg(page.pageId)
                 .arg(suggestion.itemInk.size())
                 .arg(suggestion.hotspots.size()));

    // The fit verdict on the same picture, against the built-in hotspots: every misfit it counts
    // is marked, a miss is found exactly when it names a problem, and only an unsure page says why
    // it is unsure.
    static const saboq::HotspotTable builtIn = saboq::HotspotTable::readEmbedded().table;
    const saboq::PageFit fit = saboq::judgePageFit(picture, page.pageId, builtIn.page(page.pageId));
    if (fit.itemsWithoutHotspotRegions.size() != fit.itemsWithoutHotspot ||
        fit.itemsPlayingAnotherClipRegions.size() != fit.itemsPlayingAnotherClip ||
        fit.missFound() == fit.problemsUz().isEmpty() ||
        fit.doubtUz().isEmpty() != (fit.judgement() != saboq::FitJudgement::Unsure))
        fail(QStringLiteral("page %1: the fit's counts and marks disagree").arg(page.pageId));
    saboq::fuzz::noteOutcome(4, std::uint64_t(fit.itemsPlayingAnotherClip));
    saboq::fuzz::noteOutcome(5, std::uint64_t(fit.judgement()));
    return 0;
}
