// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "contentfiles.h"

#include "primerdata/pagecatalogue.h"

#include <QDir>

namespace saboq::hotspots {

// Turns paths relative to the content folder, with backslashes or slashes, into absolute paths for
// this platform. The other functions find the relative path of a table, picture or clip and pass
// it to contentFile; an id the catalogue does not know gives an empty string.
QString contentFile(const QString& folder, const QString& contentPath)
{
    QString relative = contentPath;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::toNativeSeparators(QDir(folder).absoluteFilePath(relative));
}

QString tableFile(const QString& folder)
{
    // With the folder /srv/content this gives /srv/content/Images/Muallim/hotspots.tsv on Linux.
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
