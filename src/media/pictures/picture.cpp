// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture.h"

#include "jpegdecoder.h"
#include "media/contentfile.h"
#include "media/contentpath.h"
#include "media/error.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace saboq {

namespace {

// Loads JPEG and BMP pictures from content files and from Qt resources. In both cases the
// extension picks a decoder from the registry first, then the whole file is read into memory, and
// only then is it decoded. loadPicture serves both content loaders and differs between them only
// for JPEG, which can be reduced while decoding. openBuiltInPicture does the same for resources
// and is shared by the check and the load. Errors raised here carry the kind returned below.
QString pictureErrorKind()
{
    return QStringLiteral("PictureError");
}

// Leaves the path unused but keeps the PictureDecoder signature. loadPicture also compares against
// this function's address to recognise a JPEG.
LoadedPicture decodeJpegFile(const QByteArray& bytes, const QString&)
{
    return decodeJpeg(bytes);
}

LoadedPicture decodeBmpFile(const QByteArray& bytes, const QString& shownPath)
{
    QImage image = QImage::fromData(bytes, "BMP");
    // Qt reports failure only as a null image, so a BMP that decodes has no warnings to count.
    if (image.isNull())
        throw Error(
            pictureErrorKind(),
            QStringLiteral("Cannot read picture file \"%1\". It is not a valid BMP picture").arg(shownPath),
            ErrorCause::of(ErrorCause::Source::Decoder));
    return {std::move(image), 0};
}

struct RegistryEntry
{
    QLatin1String extension;
    PictureDecoder decoder;
};

// Both JPEG spellings must share one function, or the reduced path in loadPicture would miss one
// of them. Lookup ignores case, so one spelling in lower case is enough.
constexpr RegistryEntry registry[] = {
    {QLatin1String("jpeg"), decodeJpegFile},
    {QLatin1String("jpg"), decodeJpegFile},
    {QLatin1String("bmp"), decodeBmpFile},
};

// Returns the error for the caller to throw. A path with no extension shows as "(.)".
Error unknownExtension(const QString& extension)
{
    return Error(pictureErrorKind(), QStringLiteral("Unknown picture file extension (.%1)").arg(extension),
                 ErrorCause::of(ErrorCause::Source::Extension));
}

Error fileError(const char* what, const QString& shownPath, int code, const ContentFileStatus& status)
{
    return Error(
        pictureErrorKind(),
        QStringLiteral("%1 file \"%2\". %3").arg(QLatin1String(what), shownPath, systemErrorText(code)),
        ErrorCause::ofFile(status));
}

// Far above any page picture; a file holding more is refused before it can exhaust memory.
constexpr qint64 kMostPictureBytes = 64 * 1024 * 1024;

// Returns the bytes or throws; the error names shownPath, while absolutePath is what gets read.
QByteArray readWholeFile(const QString& absolutePath, const QString& shownPath)
{
    ContentFileBytes read = readContentFile(absolutePath, kMostPictureBytes);
    // The move is spelled out because returning a member of a local object would copy it.
    if (read.status.ok())
        return std::move(read.bytes);
    const ContentFileStatus& status = read.status;
    // A file over the limit is refused for its size, not for failing to open, so the message says
    // "read".
    const char* what = status.fault == ContentFileFault::TooLarge ? "Cannot read" : "Cannot open";
    // Linux opens a folder for reading; the system's refusal comes only when it is read.
    if (status.fault == ContentFileFault::Folder)
        throw fileError(what, shownPath, EISDIR, status);
    // The reason follows a full stop in the message, hence the capital.
    QString reason = status.text();
    reason[0] = reason[0].toUpper();
    throw Error(pictureErrorKind(),
                QStringLiteral("%1 file \"%2\". %3").arg(QLatin1String(what), shownPath, reason),
                ErrorCause::ofFile(status));
}

} // namespace

QString pictureExtension(const QString& path)
{
    // A missing separator gives -1, so in "x.jpg" the dot at 1 wins and the result is "jpg". In
    // "a.b\photo" the dot at 1 lies before the separator at 3, and the result is empty.
    const qsizetype separator =
        std::max({path.lastIndexOf(u'\\'), path.lastIndexOf(u':'), path.lastIndexOf(u'/')});
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > separator ? path.mid(dot + 1) : QString();
}

PictureDecoder pictureDecoderFor(const QString& extension)
{
    for (const RegistryEntry& entry : registry) {
        if (extension.compare(entry.extension, Qt::CaseInsensitive) == 0)
            return entry.decoder;
    }
    // An empty extension ends here as well, since no entry matches it.
    return nullptr;
}

namespace {

LoadedPicture loadPicture(const QString& path, std::optional<QSize> atLeast)
{
    const QString extension = pictureExtension(path);
    const PictureDecoder decoder = pictureDecoderFor(extension);
    if (decoder == nullptr)
        throw unknownExtension(extension);
    // Backslashes become slashes first, so that Qt sees the folders on Linux too. The replacement
    // works on a copy because replace changes its string in place.
    const QString absolutePath =
        resolveContentPath(QDir::current().absoluteFilePath(QString(path).replace(u'\\', u'/'))).path;
    const QString shownPath = QDir::toNativeSeparators(QDir::cleanPath(absolutePath));
    // The file is closed before decoding starts.
    const QByteArray bytes = readWholeFile(absolutePath, shownPath);
    // What counts is whether a size was given, not its value: an empty size still goes to
    // decodeJpegReduced, which raises it to 1 x 1. A BMP ignores the size and comes out whole.
    if (atLeast && decoder == decodeJpegFile)
        return decodeJpegReduced(bytes, *atLeast);
    return decoder(bytes, shownPath);
}

} // namespace

LoadedPicture loadPictureFile(const QString& path)
{
    return loadPicture(path, std::nullopt);
}

LoadedPicture loadPictureFileReduced(const QString& path, QSize atLeast)
{
    return loadPicture(path, atLeast);
}

namespace {

// The decoder for a built-in picture and the opened resource, or the error of either.
PictureDecoder openBuiltInPicture(const QString& resourcePath, QFile& file)
{
    // The extension is checked before the resource is opened, so an unknown one is reported even
    // if the resource does not exist.
    const QString extension = pictureExtension(resourcePath);
    const PictureDecoder decoder = pictureDecoderFor(extension);
    if (decoder == nullptr)
        throw unknownExtension(extension);
    file.setFileName(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(
            pictureErrorKind(),
            QStringLiteral("Cannot open built-in picture \"%1\". %2").arg(resourcePath, file.errorString()));
    // The file belongs to the caller and is still open at this point, ready to be read.
    return decoder;
}

} // namespace

// Decodes nothing, so a resource with damaged contents passes. The file closes when it goes out of
// scope.
void checkBuiltInPicture(const QString& resourcePath)
{
    QFile file;
    openBuiltInPicture(resourcePath, file);
}

LoadedPicture loadBuiltInPicture(const QString& resourcePath)
{
    QFile file;
    const PictureDecoder decoder = openBuiltInPicture(resourcePath, file);
    const QByteArray bytes = file.readAll();
    file.close();
    // The resource path stands in for the file path, so a decoder's message names the resource.
    return decoder(bytes, resourcePath);
}

} // namespace saboq
