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

QHash<QString, QString> readItems(const QString& path)
{
    QHash<QString, QString> items;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return items;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const QString clip = line.section(u'\t', 0, 0);
        if (PageCatalogue::isClipId(clip))
            items.insert(clip, line.section(u'\t', 1).trimmed());
    }
    return items;
}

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

// A panel-coordinate region as a rectangle of the picture, which fills the panel inside its border.
QRectF onPicture(const QRect& region)
{
    return QRectF((region.x() - 1) * kScale, (region.y() - 1) * kScale, region.width() * kScale,
                  region.height() * kScale);
}

// Draws text in the rectangle, at size pixels or smaller so that it fits the rectangle's width.
void drawFitted(QPainter& painter, const QRectF& rect, const QString& text, const QString& family, int size,
                Qt::Alignment alignment)
{
    QFont font(family);
    size = std::max(size, 12);
    font.setPixelSize(size);
    while (size > 12 && QFontMetricsF(font).horizontalAdvance(text) > rect.width() * 0.92) {
        size -= 2;
        font.setPixelSize(size);
    }
    painter.setFont(font);
    painter.setPen(QColor(0x1A, 0x1A, 0x40));
    painter.drawText(rect, alignment, text);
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
            double limit = kPageSize.width() - 12;
            for (const Hotspot& other : hotspots) {
                if (other.kind == HotspotKind::Loudspeaker &&
                    std::abs(other.region.top() - h.region.top()) < 20 &&
                    other.region.left() > h.region.left())
                    limit = std::min(limit, onPicture(other.region).left() - 8);
            }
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
    const auto items = readItems(args[2]);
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
