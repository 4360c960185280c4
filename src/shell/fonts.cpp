// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace saboq {

namespace {
// Makes the screens' font families available and turns a FontSpec into a QFont.
// registerScreenFonts loads those listed files that exist and names substitutes, tried in list
// order, for families the system lacks. It needs the application object to exist, as the font
// database does.
const char* const kFontFolder = "/usr/share/wine/fonts/";
const char* const kFontFiles[] = {"tahoma.ttf", "tahomabd.ttf", "ms_sans_serif.ttf"};
} // namespace

void registerScreenFonts()
{
    for (const char* file : kFontFiles) {
        const QString path = QString::fromLatin1(kFontFolder) + QString::fromLatin1(file);
        if (QFile::exists(path))
            QFontDatabase::addApplicationFont(path);
    }
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
}

QFont FontSpec::font() const
{
    QFont f(family);
    // A pixel size keeps text height independent of the display's DPI; it must be above zero. The
    // colour is not part of a QFont, so callers take it from the spec.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

FontSpec defaultScreenFont()
{
    return {QStringLiteral("MS Sans Serif"), 11, false, Qt::black};
}

} // namespace saboq
