// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The content scheme's step from an address to the file it serves, fed arbitrary bytes as the path
// of an address the engine sends, then found in another letter case below a small folder of its
// own. A path is refused exactly when decoding it whole would add a separator or a NUL; one served
// has no NUL and as many separators as its address. The look-up ends, whatever the path's length,
// and a path it cannot find comes back as it was asked for.
#include "fuzzsupport.h"
#include "media/contentpath.h"
#include "media/documentview/servedpath.h"

#include <QDir>

using saboq::fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    saboq::fuzz::startApplication();
    static const QString root = [] {
        const std::uint8_t none = 0;
        const QString file = saboq::fuzz::scratch().write("Y.PNG", &none, 0);
        return QFileInfo(file).absolutePath();
    }();
    QUrl url;
    url.setScheme(QStringLiteral("saboq"));
    url.setHost(QStringLiteral("local"));
    url.setPath(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)), QUrl::TolerantMode);
    const QString encoded = url.path(QUrl::FullyEncoded);
    const std::optional<QString> path = saboq::servedPath(url);
    if (!path) {
        const QString decoded = url.path(QUrl::FullyDecoded);
        if (!decoded.contains(QChar(0)) && decoded.count(u'/') == encoded.count(u'/'))
            fail(QStringLiteral("refused a path with no encoded slash or NUL: %1").arg(encoded.left(200)));
        return 0;
    }
    if (path->contains(QChar(0)) || path->count(u'/') != encoded.count(u'/'))
        fail(QStringLiteral("served a path with other separators than its address: %1")
                 .arg(encoded.left(200)));
    const saboq::ResolvedPath resolved = saboq::resolveContentPath(root + *path);
    if (resolved.match == saboq::ResolvedPath::Match::Missing && resolved.path != root + *path)
        fail(QStringLiteral("a missing path came back changed"));
    return 0;
}
