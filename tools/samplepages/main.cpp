// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// saboq-samplepages HOTSPOTS.tsv ITEMS.tsv FOLDER
// Draws sample primer pages: for every page of the catalogue a JPEG at its content path under
// FOLDER, with the Arabic text of each item printed under its hotspot (so a learner clicking the
// printed item hears it) and the loudspeaker places of the last page marked. Pages already in
// FOLDER are left alone: real pages copied there are never overwritten.
#include "primerdata/hotspottable.h"
#include "primerdata/pagecatalogue.h"
#include "scannedpage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

using namespace saboq;

// Pixels of a page picture; the picture is stretched over its view, whose design size is 428 x 268.
constexpr QSize kPageSize{856, 536};
constexpr double kScale = 2.0;

QString registerArabicFont()
{
    for (const char* path : {"/usr/share/fonts/truetype/fonts-hosny-amiri/Amiri-Regular.ttf",
                             "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf"}) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
        if (id >= 0)
            return QFontDatabase::applicationFontFamilies(id).value(0);
    }
    return QStringLiteral("DejaVu Sans");
}

QRectF onPicture(const QRect& region)
{
    return scanned::onPage(region, kScale);
}

// Draws text in the rectangle, at size pixels or smaller so that it fits the rectangle's width.
void drawFitted(QPainter& painter, const QRectF& rect, const QString& text, const QString& family, int size,
                Qt::Alignment alignment)
{
    painter.setPen(QColor(0x1A, 0x1A, 0x40));
    scanned::drawFitted(painter, rect, text, family, size, 12, 0.92, alignment);
}

QImage drawPage(const PageRecord& page, const QList<Hotspot>& hotspots, const QHash<QString, QString>& items,
                const QString& arabicFamily)
{
    QImage image(kPageSize, QImage::Format_RGB32);
    image.fill(QColor(0xFB, 0xF6, 0xE6));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QPen(QColor(0x6B, 0x8E, 0x23), 3));
    painter.drawRect(QRectF(4, 4, kPageSize.width() - 8, kPageSize.height() - 8));
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(16);
    painter.setFont(small);
    painter.setPen(QColor(0x80, 0x70, 0x50));
    painter.drawText(QRectF(12, kPageSize.height() - 28, 200, 20), Qt::AlignLeft,
                     QStringLiteral("%1-dars  ·  %2").arg(page.lesson).arg(page.pageId));

    for (const Hotspot& h : hotspots) {
        const QRectF box = onPicture(h.region).intersected(QRectF(QPointF(), QSizeF(kPageSize)));
        if (h.kind == HotspotKind::Loudspeaker) {
            // The item read by a loudspeaker stands beside it, up to the next loudspeaker of its line.
            const double limit = scanned::loudspeakerLineEnd(hotspots, h, kScale, kPageSize.width() - 12, 8);
            const QRectF line(box.right() + 8, box.center().y() - 24, limit - box.right() - 8, 48);
            drawFitted(painter, line, items.value(h.clip), arabicFamily, 30,
                       Qt::AlignRight | Qt::AlignVCenter);
            continue;
        }
        drawFitted(painter, box, items.value(h.clip, QStringLiteral("؟")), arabicFamily,
                   int(box.height() * 0.62), Qt::AlignCenter);
    }
    return image;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: saboq-samplepages HOTSPOTS.tsv ITEMS.tsv FOLDER\n");
        return 2;
    }
    const auto table = HotspotTable::read(args[1]);
    if (!table.ok()) {
        std::fprintf(stderr, "saboq-samplepages: %s\n", qPrintable(table.error));
        return 1;
    }
    const auto items = scanned::readItemTexts(args[2]);
    const QString arabic = registerArabicFont();
    int made = 0;
    for (const PageRecord& page : PageCatalogue::pages()) {
        const QString target = QDir(args[3]).filePath(QString(page.picturePath).replace(u'\\', u'/'));
        if (QFileInfo(target).size() > 0)
            continue;
        QDir().mkpath(QFileInfo(target).path());
        const QImage image = drawPage(page, table.table.page(page.pageId), items, arabic);
        if (!image.save(target + QStringLiteral(".part"), "JPEG", 88) ||
            !QFile::rename(target + QStringLiteral(".part"), target)) {
            std::fprintf(stderr, "saboq-samplepages: cannot write %s\n", qPrintable(target));
            return 1;
        }
        ++made;
    }
    std::printf("%d page pictures made\n", made);
    return 0;
}
