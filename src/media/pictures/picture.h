// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace saboq {

// A decoded picture and the number of warnings its decoder raised. A picture with warnings decoded
// only in part (truncated or corrupt data) and shows what could be read; a content checker reports
// it as damaged.
struct LoadedPicture
{
    QImage image;
    int warnings = 0;
};

// Decodes a whole file's bytes. shownPath is the file's absolute path, for messages.
using PictureDecoder = LoadedPicture (*)(const QByteArray& bytes, const QString& shownPath);

// The text after the last full stop that follows the last '\', ':' or '/' of path; empty when no
// full stop follows them.
QString pictureExtension(const QString& path);

// The decoder registered for an extension, ignoring letter case; nullptr when there is none.
PictureDecoder pictureDecoderFor(const QString& extension);

// Loads a content picture. path uses backslash separators and a relative path resolves against the
// current directory; the extension chooses the decoder before any file is touched. The whole file
// is read and closed before decoding. Raises Error("PictureError") on any failure.
LoadedPicture loadPictureFile(const QString& path);

// Loads like loadPictureFile, but a JPEG comes out reduced by libjpeg while it decodes, to no less
// than atLeast in both directions: what a picture read at a fixed working size needs, whatever
// size the file claims.
LoadedPicture loadPictureFileReduced(const QString& path, QSize atLeast);

// Loads a picture carried as a Qt resource (":/assets/x.jpg"), choosing the decoder by extension
// like loadPictureFile. Raises Error("PictureError") on any failure.
LoadedPicture loadBuiltInPicture(const QString& resourcePath);

// Raises what loadBuiltInPicture raises before it decodes: no decoder for the extension, a
// resource that does not open.
void checkBuiltInPicture(const QString& resourcePath);

} // namespace saboq
