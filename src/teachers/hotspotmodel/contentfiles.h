// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace saboq::hotspots {

// The native path of a content file in a content folder. contentPath is written as the
// courseware writes it, with backslashes ("Images\Muallim\04.1.jpeg"). Every file the editor
// opens in the folder is named through here.
QString contentFile(const QString& folder, const QString& contentPath);

// Images/Muallim/hotspots.tsv of the folder.
QString tableFile(const QString& folder);
// The page's picture; empty for an unknown page.
QString pictureFile(const QString& folder, QStringView pageId);
// The clip a hotspot plays ("08.1/06"); empty when it is not a clip id.
QString clipFile(const QString& folder, QStringView clipId);

} // namespace saboq::hotspots
