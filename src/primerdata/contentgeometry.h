// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "geometryrules.h"
#include "hotspottable.h"

#include <QList>
#include <QString>

namespace saboq {

// The hotspot geometry of a content folder: the folder's own table where it carries one, which
// replaces the built-in table whole, or else the built-in table. A folder's table that cannot be
// read or breaks a rule is never used, not even in part.
struct ContentGeometry
{
    // Where a content folder keeps its table, in the format of the built-in one.
    static constexpr char kPath[] = "Images/Muallim/hotspots.tsv";
    // Far above any real table (the built-in one is about 60 KB): a larger file is not read at all.
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

    bool fromFolder = false;         // false: the folder has no table and the built-in one is in use
    HotspotTable table;              // the geometry to use; empty unless ok()
    QString readError;               // why the folder's table could not be read, naming kPath and the line
    QList<GeometryFinding> findings; // the rules the folder's table breaks

    bool ok() const { return readError.isEmpty() && findings.isEmpty(); }
    // The first problem, for the start-up box: "Images/Muallim/hotspots.tsv, line 57: page 05.1, ...".
    QString firstProblem() const;
};

// The file to open for a folder's table ("" for the current directory).
QString contentGeometryFile(const QString& folder);
ContentGeometry readContentGeometry(const QString& folder);

} // namespace saboq
