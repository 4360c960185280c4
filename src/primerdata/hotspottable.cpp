// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotspottable.h"

#include "pagecatalogue.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

// The resource's initialiser lives in an object file that nothing else references; naming it here
// keeps the linker from dropping it out of a static library.
static void initEmbeddedData()
{
    Q_INIT_RESOURCE(data);
}

namespace saboq {

namespace {

constexpr int kMaxCoordinate = 100000;

const char* const kFieldNames[] = {"page", "position", "left", "top", "width", "height", "kind", "clip"};

int pageIndex(QStringView pageId)
{
    const PageRecord* page = PageCatalogue::findPage(pageId);
    return page == nullptr ? -1 : page->lesson;
}

std::optional<int> parseInteger(QByteArrayView field, int low, int high)
{
    qsizetype i = 0;
    const bool negative = !field.isEmpty() && field[0] == '-';
    if (negative)
        i = 1;
    if (i == field.size() || field.size() - i > 6)
        return std::nullopt;
    int value = 0;
    for (; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9')
            return std::nullopt;
        value = value * 10 + (field[i] - '0');
    }
    if (negative)
        value = -value;
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

QString quoted(QByteArrayView field)
{
    constexpr qsizetype kShown = 24;
    QString text = QString::fromUtf8(field.first(std::min(field.size(), kShown)));
    for (QChar& c : text) {
        if (!c.isPrint())
            c = QChar(0xFFFD);
    }
    if (field.size() > kShown)
        text += QStringLiteral("...");
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString entryKey(QStringView page, int position)
{
    return page.toString() + QLatin1Char('/') + QString::number(position);
}

} // namespace

HotspotTable::HotspotTable(QList<Hotspot> hotspots)
{
    // Each hotspot's page is looked up once, not at every comparison: the table is read while
    // the program starts.
    struct Key
    {
        int page;
        int position;
        qsizetype index;
    };
    std::vector<Key> keys;
    keys.reserve(std::size_t(hotspots.size()));
    for (qsizetype i = 0; i < hotspots.size(); ++i)
        keys.push_back({pageIndex(hotspots[i].page), hotspots[i].position, i});
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.page != b.page ? a.page < b.page : a.position < b.position;
    });
    m_hotspots.reserve(hotspots.size());
    for (const Key& key : keys)
        m_hotspots.append(std::move(hotspots[key.index]));
}

int HotspotTable::line(const Hotspot& hotspot) const
{
    return m_lines.value(entryKey(hotspot.page, hotspot.position), 0);
}

QList<Hotspot> HotspotTable::page(QStringView pageId) const
{
    QList<Hotspot> result;
    for (const Hotspot& h : m_hotspots) {
        if (h.page == pageId)
            result.append(h);
    }
    return result;
}

QByteArray HotspotTable::toTsv() const
{
    QByteArray out = QByteArray(kHeader) + '\n';
    for (const Hotspot& h : m_hotspots) {
        const QRect& r = h.region;
        out += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\n")
                   .arg(h.page)
                   .arg(h.position)
                   .arg(r.left())
                   .arg(r.top())
                   .arg(r.width())
                   .arg(r.height())
                   .arg(h.kind == HotspotKind::Loudspeaker ? QStringLiteral("loudspeaker")
                                                           : QStringLiteral("invisible"),
                        h.clip)
                   .toUtf8();
    }
    return out;
}

HotspotTableResult HotspotTable::parse(QByteArrayView text)
{
    const auto fail = [](int line, const QString& message) {
        return HotspotTableResult{{}, QStringLiteral("line %1: %2").arg(line).arg(message)};
    };
    const auto failField = [](int line, int field, const QString& message) {
        return HotspotTableResult{{},
                                  QStringLiteral("line %1, field %2: %3")
                                      .arg(line)
                                      .arg(QLatin1String(kFieldNames[field]), message)};
    };

    QList<Hotspot> hotspots;
    QHash<QString, int> lineOfEntry; // "page/position" -> line
    int lineNumber = 0;
    qsizetype start = 0;
    while (start < text.size() || lineNumber == 0) {
        ++lineNumber;
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        QByteArrayView line = text.sliced(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);

        if (lineNumber == 1) {
            if (line != QByteArrayView(kHeader))
                return fail(
                    1, QStringLiteral("expected the header '%1'")
                           .arg(QString::fromLatin1(kHeader).replace(QLatin1Char('\t'), QLatin1Char(' '))));
            continue;
        }

        QList<QByteArrayView> fields;
        qsizetype from = 0;
        while (fields.size() <= 8) {
            const qsizetype tab = line.indexOf('\t', from);
            fields.append(line.sliced(from, (tab < 0 ? line.size() : tab) - from));
            if (tab < 0)
                break;
            from = tab + 1;
        }
        if (fields.size() != 8) {
            if (line.isEmpty())
                return fail(lineNumber, QStringLiteral("empty line, expected 8 tab-separated fields"));
            return fail(lineNumber,
                        fields.size() > 8
                            ? QStringLiteral("more than 8 tab-separated fields")
                            : QStringLiteral("%1 tab-separated fields, expected 8").arg(fields.size()));
        }

        Hotspot h;
        h.page = QString::fromUtf8(fields[0]);
        const PageRecord* page = PageCatalogue::findPage(h.page);
        if (page == nullptr)
            return failField(lineNumber, 0, QStringLiteral("unknown page %1").arg(quoted(fields[0])));

        const std::optional<int> position = parseInteger(fields[1], 1, 999);
        if (!position)
            return failField(
                lineNumber, 1,
                QStringLiteral("%1 is not a list position from 1 to 999").arg(quoted(fields[1])));
        h.position = *position;

        std::array<int, 4> numbers{};
        for (int f = 2; f < 6; ++f) {
            const bool size = f >= 4;
            const std::optional<int> value =
                parseInteger(fields[f], size ? 1 : -kMaxCoordinate, kMaxCoordinate);
            if (!value)
                return failField(lineNumber, f,
                                 QStringLiteral("%1 is not %2 from %3 to %4")
                                     .arg(quoted(fields[f]),
                                          size ? QStringLiteral("a size") : QStringLiteral("a coordinate"))
                                     .arg(size ? 1 : -kMaxCoordinate)
                                     .arg(kMaxCoordinate));
            numbers[f - 2] = *value;
        }
        h.region = QRect(numbers[0], numbers[1], numbers[2], numbers[3]);

        if (fields[6] == "invisible")
            h.kind = HotspotKind::Invisible;
        else if (fields[6] == "loudspeaker")
            h.kind = HotspotKind::Loudspeaker;
        else
            return failField(
                lineNumber, 6,
                QStringLiteral("%1 is neither 'invisible' nor 'loudspeaker'").arg(quoted(fields[6])));

        h.clip = QString::fromUtf8(fields[7]);
        if (!PageCatalogue::isClipId(h.clip))
            return failField(lineNumber, 7,
                             QStringLiteral("%1 is not a clip of a sound folder, such as '08.1/06'")
                                 .arg(quoted(fields[7])));

        const QString key = entryKey(h.page, h.position);
        if (const auto previous = lineOfEntry.constFind(key); previous != lineOfEntry.cend())
            return failField(lineNumber, 1,
                             QStringLiteral("page %1 already has list position %2 (line %3)")
                                 .arg(h.page)
                                 .arg(h.position)
                                 .arg(*previous));
        lineOfEntry.insert(key, lineNumber);
        hotspots.append(h);
    }
    HotspotTableResult result{HotspotTable(std::move(hotspots)), {}};
    result.table.m_lines = std::move(lineOfEntry);
    return result;
}

HotspotTableResult HotspotTable::read(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("%1: %2").arg(fileName, file.errorString())};
    HotspotTableResult result = parse(file.readAll());
    if (!result.ok())
        result.error = fileName + QStringLiteral(", ") + result.error;
    return result;
}

HotspotTableResult HotspotTable::readEmbedded()
{
    initEmbeddedData();
    return read(QString::fromLatin1(kEmbeddedPath));
}

} // namespace saboq
