// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometrycheck.h"

#include "primerdata/contentgeometry.h"

namespace saboq {

QString describeGeometry(const ContentGeometry& geometry)
{
    const QString head = QStringLiteral("Ikkinchi muallim — %1: ").arg(QLatin1String(ContentGeometry::kPath));
    if (!geometry.fromFolder && geometry.ok())
        return head + QStringLiteral("none; the built-in hotspot geometry is in use.\n");
    if (geometry.ok())
        return head + QStringLiteral("valid; the courseware uses its hotspot geometry.\n");
    QString text = head + QStringLiteral("the courseware will not start with this hotspot geometry:\n");
    if (!geometry.readError.isEmpty())
        text +=
            QStringLiteral("  %1\n").arg(geometry.fromFolder ? geometry.readError : geometry.firstProblem());
    for (const GeometryFinding& finding : geometry.findings) {
        text += finding.line > 0 ? QStringLiteral("  line %1: %2\n").arg(finding.line).arg(finding.text)
                                 : QStringLiteral("  %1\n").arg(finding.text);
    }
    return text;
}

} // namespace saboq
