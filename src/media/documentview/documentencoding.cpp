// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentencoding.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace saboq {

namespace {

const QString kWindowsCyrillic = QStringLiteral("windows-1251");
// Word processors write a long head before the meta element; the engine looks further than the
// 1,024 bytes of the standard's prescan too.
constexpr qsizetype kDeclarationSearched = 8 * 1024;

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

bool declaresEncoding(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    static const QRegularExpression meta(QStringLiteral("<meta\\b[^>]*\\bcharset\\s*="),
                                         QRegularExpression::CaseInsensitiveOption);
    return meta.match(QString::fromLatin1(bytes.left(kDeclarationSearched))).hasMatch();
}

} // namespace saboq
