// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "contentfiles.h"

#include "media/contentpath.h"
#include "primerdata/pagecatalogue.h"

#include <QDir>
#include <QFileInfo>

namespace saboq::hotspots {

QString contentFile(const QString& folder, const QString& contentPath)
{
    QString relative = contentPath;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString asked = QDir::toNativeSeparators(QDir(folder).absoluteFilePath(relative));
    // Content copied from Windows names its files in any letter case.
    const ResolvedPath found = resolveContentPath(asked);
    if (found.match != ResolvedPath::Match::Missing)
        return found.path;
    // A file not there yet (a table about to be saved) goes into its folder as that is named.
    const QFileInfo info(asked);
    const ResolvedPath parent = resolveContentPath(info.path());
    return parent.match == ResolvedPath::Match::Missing
               ? asked
               : QDir::toNativeSeparators(QDir(parent.path).filePath(info.fileName()));
}

QString tableFile(const QString& folder)
{
    return contentFile(folder, QStringLiteral("Images\\Muallim\\hotspots.tsv"));
}

QString pictureFile(const QString& folder, QStringView pageId)
{
    const PageRecord* page = PageCatalogue::findPage(pageId);
    return page == nullptr ? QString() : contentFile(folder, page->picturePath);
}

QString clipFile(const QString& folder, QStringView clipId)
{
    const QString path = PageCatalogue::clipPath(clipId);
    return path.isEmpty() ? QString() : contentFile(folder, path);
}

} // namespace saboq::hotspots
