// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <QStringView>

namespace saboq::hotspots {

// A page's picture as the editor shows, judges and suggests from it, or why there is none, in Uzbek
// for the teacher. Read only when it is a regular file: a pipe, a socket or a device put in its place
// is named, never opened. Safe to call from any thread.
struct PagePicture
{
    QImage image;      // null when there is none to be had
    QString problemUz; // why; empty when image is set
};

PagePicture readPagePicture(const QString& folder, QStringView pageId);

} // namespace saboq::hotspots
