// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometrycheck.h"

#include "contentcheck.h"
#include "media/contentfile.h"
#include "media/contentpath.h"
#include "primerdata/contentgeometry.h"

#include <QFileInfo>

namespace saboq {

namespace {

// Nothing but white space, perhaps after a byte-order mark: no header and no row.
bool blank(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    return bytes.trimmed().isEmpty();
}

// A teacher reads the first of a table's unreadable lines; of a file that is not a table at all
// there may be millions.
constexpr qsizetype kMostListedLines = 20;

// The first of the lines of the folder's table that cannot be read, in Uzbek, read again as the
// editor reads it, and then how many more there are; one line for an empty file; none when the file
// cannot be read at all.
QStringList unreadableLines(const QString& folder)
{
    const ContentFileBytes file =
        readContentFile(resolveContentPath(contentGeometryFile(folder)).path, ContentGeometry::kMaxFileSize);
    if (!file.status.ok())
        return {};
    if (blank(file.bytes))
        return {QStringLiteral("fayl bo'sh: unda sarlavha ham, joylar ham yo'q (uni o'chirsangiz, dastur "
                               "ichki jadvalni ishlatadi)")};
    const HotspotTableLines read = HotspotTable::parseLines(file.bytes);
    QStringList lines;
    for (const TableLineError& error : read.errors.first(std::min(read.errors.size(), kMostListedLines)))
        lines << error.textUz;
    if (const qsizetype more = read.errors.size() - qsizetype(lines.size()) + read.moreErrors; more > 0)
        lines << QStringLiteral("… va yana %1 ta satrni o'qib bo'lmadi").arg(uzNumber(more));
    return lines;
}

// Why the file could not be read at all, in Uzbek.
QString readErrorUz(const ContentGeometry& geometry, const QString& folder)
{
    const QString path = resolveContentPath(contentGeometryFile(folder)).path;
    const QFileInfo info(path);
    // The causes are tried from the most definite to the vaguest: the file's status, then its size
    // against the limit, then permission. What none of them explains is reported with the
    // geometry's own readError.
    if (const ContentFileStatus status = checkContentFile(path); !status.ok())
        return status.textUz();
    if (info.size() > ContentGeometry::kMaxFileSize)
        return QStringLiteral("%1 bayt: jadval uchun juda katta (ko'pi bilan %2 bayt)")
            .arg(uzNumber(info.size()), uzNumber(ContentGeometry::kMaxFileSize));
    if (!info.isReadable())
        return QStringLiteral("o'qishga ruxsat yo'q");
    return QStringLiteral("faylni o'qib bo'lmadi (%1)").arg(geometry.readError);
}

} // namespace

// The opening line gives one of three verdicts. No folder table and a sound built-in one ends at
// once, a sound folder table likewise; the list of problems follows only when ok() is false.
QString describeGeometry(const ContentGeometry& geometry, const QString& folder)
{
    const QString head = QStringLiteral("Ikkinchi muallim — %1: ").arg(QLatin1String(ContentGeometry::kPath));
    if (!geometry.fromFolder && geometry.ok())
        return head + QStringLiteral("yo'q; dasturning ichki jadvali ishlatiladi.\n");
    if (geometry.ok())
        return head + QStringLiteral("to'g'ri; dastur shu jadvaldagi joylarni ishlatadi.\n");
    QString text = head + QStringLiteral("bu jadval bilan dastur ishga tushmaydi:\n");
    // With fromFolder false the error belongs to the built-in table, so there is no file in the
    // folder to read again for its lines.
    if (!geometry.readError.isEmpty() && !geometry.fromFolder) {
        text += QStringLiteral("  ichki jadvalni o'qib bo'lmadi: %1\n").arg(geometry.readError);
    } else if (!geometry.readError.isEmpty()) {
        const QStringList lines = unreadableLines(folder);
        // No bad line was found, so the trouble lies with the file as a whole and is explained by
        // readErrorUz instead.
        if (lines.isEmpty())
            text += QStringLiteral("  %1\n").arg(readErrorUz(geometry, folder));
        for (const QString& line : lines)
            text += QStringLiteral("  %1\n").arg(line);
    }
    for (const GeometryFinding& finding : geometry.findings) {
        text += finding.line > 0 ? QStringLiteral("  %1-satr: %2\n").arg(finding.line).arg(finding.textUz)
                                 : QStringLiteral("  %1\n").arg(finding.textUz);
    }
    return text;
}

} // namespace saboq
