// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "servedpath.h"

#include <QStringList>

namespace saboq {

std::optional<QString> servedPath(const QUrl& url)
{
    // Fully encoded, the path is ASCII, and a slash in it is a separator.
    const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
    QStringList names;
    for (const QByteArray& part : encoded.split('/')) {
        const QByteArray name = QByteArray::fromPercentEncoding(part);
        if (name.contains('/') || name.contains('\0'))
            return std::nullopt;
        names.append(QString::fromUtf8(name));
    }
    return names.join(u'/');
}

} // namespace saboq
