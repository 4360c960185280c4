// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace saboq {

// A font as the screens name it: family, character height in pixels (a pixel size), style, colour.
struct FontSpec
{
    QString family;
    int pixelSize = 11;
    bool bold = false;
    QColor color = Qt::black;

    QFont font() const;
};

// The screens' default font, used for panel captions.
FontSpec defaultScreenFont();

// Makes the fonts the screens name available: the Tahoma and MS Sans Serif clones that Debian
// keeps outside fontconfig's path are registered with the application, and every named family
// gets substitutes for machines without them.
void registerScreenFonts();

} // namespace saboq
