// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentencoding.h"

#include <QFile>
#include <QStringDecoder>

namespace saboq {

namespace {

const QString kWindowsCyrillic = QStringLiteral("windows-1251");
// Chapters are a few hundred kilobytes; a file far larger is no document of ours, and its
// beginning tells as well as the whole.
constexpr qint64 kMostBytesRead = 16 * 1024 * 1024;

bool isValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

QString undeclaredDocumentEncoding(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("UTF-8");
    if (bytes.startsWith("\xFF\xFE"))
        return QStringLiteral("UTF-16LE");
    if (bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16BE");
    return isValidUtf8(bytes) ? QStringLiteral("UTF-8") : kWindowsCyrillic;
}

QString undeclaredDocumentEncodingOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return kWindowsCyrillic;
    QByteArray bytes = file.read(kMostBytesRead);
    // A file cut inside a multi-byte character at the read limit is still UTF-8.
    if (!file.atEnd()) {
        qsizetype end = bytes.size();
        while (end > 0 && end > bytes.size() - 4 && (uchar(bytes[end - 1]) & 0xC0) == 0x80)
            --end;
        if (end > 0 && uchar(bytes[end - 1]) >= 0xC0)
            --end;
        bytes.truncate(end);
    }
    return undeclaredDocumentEncoding(bytes);
}

} // namespace saboq
