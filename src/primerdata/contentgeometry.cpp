// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "contentgeometry.h"

#include "media/contentfile.h"
#include "media/contentpath.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace saboq {

namespace {

// Works out which hotspot table a content folder uses and puts what is wrong with it into words.
// readContentGeometry resolves the path from contentGeometryFile, falls back to the embedded table
// when nothing is there, and otherwise reads, parses and checks the folder's file. Reading or
// parsing trouble goes to readError, broken rules go to findings, and the table is filled only
// when both stay empty. firstProblem turns that result into one message.
const QString kName = QString::fromLatin1(ContentGeometry::kPath);

} // namespace

QString ContentGeometry::firstProblem() const
{
    if (!readError.isEmpty() && !fromFolder)
        return readError; // the built-in table's, which names itself
    if (!readError.isEmpty())
        return kName + (readError.startsWith(u"line ") ? QStringLiteral(", ") : QStringLiteral(": ")) +
               readError;
    if (findings.isEmpty())
        return {};
    QString text = describeFinding(findings.first(), kName);
    if (findings.size() > 1)
        text += findings.size() == 2
                    ? QStringLiteral("\nThere is one more problem; saboq-check lists them all.")
                    : QStringLiteral("\nThere are %1 more problems; saboq-check lists them all.")
                          .arg(findings.size() - 1);
    return text;
}

QString contentGeometryFile(const QString& folder)
{
    return folder.isEmpty() ? kName : QDir(folder).filePath(kName);
}

ContentGeometry readContentGeometry(const QString& folder)
{
    ContentGeometry geometry;
    // A folder copied from Windows may name the file in another letter case.
    const QString path = resolveContentPath(contentGeometryFile(folder)).path;
    const QFileInfo info(path);
    // exists() is false for a link whose target is gone. Such a link still counts as the folder's
    // own table, so it ends in a read error and not in a silent switch to the built-in one.
    if (!info.exists() && !info.isSymLink()) {
        HotspotTableResult builtIn = HotspotTable::readEmbedded();
        geometry.readError = builtIn.error;
        if (builtIn.ok())
            geometry.table = std::move(builtIn.table);
        return geometry;
    }

    geometry.fromFolder = true;
    const ContentFileBytes file = readContentFile(path, ContentGeometry::kMaxFileSize);
    if (file.status.fault == ContentFileFault::TooLarge && info.size() > ContentGeometry::kMaxFileSize) {
        geometry.readError = QStringLiteral("%1 bytes, more than a hotspot table can be (%2 at most)")
                                 .arg(QLocale(QLocale::English).toString(info.size()),
                                      QLocale(QLocale::English).toString(ContentGeometry::kMaxFileSize));
    } else if (!file.status.ok()) {
        geometry.readError = file.status.text();
    } else {
        HotspotTableResult read = HotspotTable::parse(file.bytes);
        if (!read.ok())
            geometry.readError = read.error;
        else
            geometry.findings = checkGeometry(read.table);
        if (geometry.ok())
            geometry.table = std::move(read.table);
    }
    return geometry;
}

} // namespace saboq
