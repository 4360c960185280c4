// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture.h"

#include "jpegdecoder.h"
#include "media/contentpath.h"
#include "media/error.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace saboq {

namespace {

QString pictureErrorKind()
{
    return QStringLiteral("PictureError");
}

LoadedPicture decodeJpegFile(const QByteArray& bytes, const QString&)
{
    return decodeJpeg(bytes);
}

LoadedPicture decodeBmpFile(const QByteArray& bytes, const QString& shownPath)
{
    QImage image = QImage::fromData(bytes, "BMP");
    if (image.isNull())
        throw Error(
            pictureErrorKind(),
            QStringLiteral("Cannot read picture file \"%1\". It is not a valid BMP picture").arg(shownPath));
    return {std::move(image), 0};
}

struct RegistryEntry
{
    QLatin1String extension;
    PictureDecoder decoder;
};

constexpr RegistryEntry registry[] = {
    {QLatin1String("jpeg"), decodeJpegFile},
    {QLatin1String("jpg"), decodeJpegFile},
    {QLatin1String("bmp"), decodeBmpFile},
};

Error unknownExtension(const QString& extension)
{
    return Error(pictureErrorKind(), QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
}

// The OS's text for an errno, without the trailing full stop or line break some locales add.
QString systemErrorText(int code)
{
    QString text = QString::fromLocal8Bit(std::strerror(code));
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1].isSpace() || text[end - 1] == u'.'))
        --end;
    text.truncate(end);
    return text;
}

Error fileError(const char* what, const QString& shownPath, int code)
{
    return Error(
        pictureErrorKind(),
        QStringLiteral("%1 file \"%2\". %3").arg(QLatin1String(what), shownPath, systemErrorText(code)));
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Q_DISABLE_COPY_MOVE(FileDescriptor)
    int get() const { return m_fd; }

private:
    int m_fd;
};

QByteArray readWholeFile(const QString& absolutePath, const QString& shownPath)
{
    const FileDescriptor file(::open(QFile::encodeName(absolutePath).constData(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        throw fileError("Cannot open", shownPath, errno);
    struct stat info = {};
    if (::fstat(file.get(), &info) != 0)
        throw fileError("Cannot open", shownPath, errno);
    // Linux lets a folder be opened for reading; only reading it would fail.
    if (S_ISDIR(info.st_mode))
        throw fileError("Cannot open", shownPath, EISDIR);

    // One byte more than the size, so the read that finds the end needs no growth.
    QByteArray bytes(S_ISREG(info.st_mode) ? qsizetype(info.st_size) + 1 : 64 * 1024, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t count = ::read(file.get(), bytes.data() + used, size_t(bytes.size() - used));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw fileError("Cannot read", shownPath, errno);
        if (count == 0)
            break;
        used += count;
    }
    bytes.truncate(used);
    return bytes;
}

} // namespace

QString pictureExtension(const QString& path)
{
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
    return nullptr;
}

LoadedPicture loadPictureFile(const QString& path)
{
    const QString extension = pictureExtension(path);
    const PictureDecoder decoder = pictureDecoderFor(extension);
    if (decoder == nullptr)
        throw unknownExtension(extension);
    const QString absolutePath =
        resolveContentPath(QDir::current().absoluteFilePath(QString(path).replace(u'\\', u'/'))).path;
    const QString shownPath = QDir::toNativeSeparators(QDir::cleanPath(absolutePath));
    // The file is closed before decoding starts.
    const QByteArray bytes = readWholeFile(absolutePath, shownPath);
    return decoder(bytes, shownPath);
}

namespace {

// The decoder for a built-in picture and the opened resource, or the error of either.
PictureDecoder openBuiltInPicture(const QString& resourcePath, QFile& file)
{
    const QString extension = pictureExtension(resourcePath);
    const PictureDecoder decoder = pictureDecoderFor(extension);
    if (decoder == nullptr)
        throw unknownExtension(extension);
    file.setFileName(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(
            pictureErrorKind(),
            QStringLiteral("Cannot open built-in picture \"%1\". %2").arg(resourcePath, file.errorString()));
    return decoder;
}

} // namespace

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
    return decoder(bytes, resourcePath);
}

} // namespace saboq
