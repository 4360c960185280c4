// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// The drawing of each built-in picture, at the size the catalogue gives it.
namespace saboq::assetgen {

// Families of the registered fonts.
struct Fonts
{
    QString arabic;   // Amiri
    QString cyrillic; // Liberation Sans
};

// scenes.cpp
QImage drawSplash(QSize size, const Fonts& fonts);
QImage drawStormCity(QSize size, const Fonts& fonts);

// ornaments.cpp
QImage drawMenu(QSize size, const Fonts& fonts);
QImage drawStrip(QSize size, const Fonts& fonts);
QImage drawPrimerBackground(QSize size, const Fonts& fonts);
QImage drawDocumentBackground(QSize size, const Fonts& fonts);
QImage drawTileWork(QSize size, const Fonts& fonts);

// covers.cpp
QImage drawPrimerCover(QSize size, const Fonts& fonts);
QImage drawTajwidCover(QSize size, const Fonts& fonts);
QImage drawReadingCover(QSize size, const Fonts& fonts);

// smallpictures.cpp
QImage drawLoudspeaker(QSize size, const Fonts& fonts);
QImage drawIcon(QSize size, const Fonts& fonts);

} // namespace saboq::assetgen
