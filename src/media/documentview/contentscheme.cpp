// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "contentscheme.h"

#include "documentencoding.h"
#include "media/contentpath.h"

#include <QBuffer>
#include <QFile>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace saboq {

namespace {

const QString kHost = QStringLiteral("local");
// Documents, their pictures and the clips they link to; a file larger than this is refused.
constexpr qint64 kMostServedBytes = 64 * 1024 * 1024;

} // namespace

void registerContentScheme()
{
    if (!QWebEngineUrlScheme::schemeByName(kContentScheme).name().isEmpty())
        return;
    QWebEngineUrlScheme scheme(kContentScheme);
    // A host keeps addresses hierarchical, so relative links resolve as in a file address.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // As local as a file address: no web page may ask for it, and a document may still name a
    // picture by its file address.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                    QWebEngineUrlScheme::LocalAccessAllowed | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl contentUrl(const QUrl& url)
{
    if (!url.isLocalFile() || !url.host().isEmpty())
        return url;
    QUrl content;
    content.setScheme(QString::fromLatin1(kContentScheme));
    content.setHost(kHost);
    content.setPath(url.path(QUrl::FullyDecoded), QUrl::DecodedMode);
    content.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
    content.setFragment(url.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return content;
}

QUrl localFileUrl(const QUrl& url)
{
    if (url.scheme() != QLatin1String(kContentScheme))
        return url;
    QUrl file = QUrl::fromLocalFile(url.path(QUrl::FullyDecoded));
    file.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
    file.setFragment(url.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return file;
}

ContentFile readContentFile(const QString& path, qint64 maxBytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {errno == ENOENT || errno == ENOTDIR ? ContentFile::Status::Missing
                                                    : ContentFile::Status::Refused,
                {}};
    ContentFile file{ContentFile::Status::Refused, {}};
    struct stat info = {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxBytes) {
        // Read to the end or the cap, whichever comes first: the size may have changed since.
        QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
        qsizetype total = 0;
        for (;;) {
            if (total == bytes.size()) {
                if (total > maxBytes)
                    break;
                bytes.resize(std::min<qsizetype>(qsizetype(maxBytes) + 1, total * 2 + 4096));
            }
            const ssize_t got = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                if (got == 0) {
                    bytes.resize(total);
                    file = {ContentFile::Status::Read, bytes};
                }
                break;
            }
            total += got;
        }
    }
    ::close(fd);
    return file;
}

QByteArray contentType(const QString& path, const QByteArray& bytes)
{
    static const QMimeDatabase database;
    QMimeType type = database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (type.isDefault())
        type = database.mimeTypeForData(bytes);
    if (!type.inherits(QStringLiteral("text/html")))
        return type.name().toLatin1();
    if (declaresEncoding(bytes))
        return QByteArrayLiteral("text/html");
    return "text/html;charset=" + undeclaredDocumentEncoding(bytes).toLatin1();
}

void ContentSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QUrl url = job->requestUrl();
    if (url.host() != kHost || job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // A document made on Windows names its pictures, style sheets and "_files" folder in any
    // letter case.
    const QString path = resolveContentPath(url.path(QUrl::FullyDecoded)).path;
    ContentFile file = readContentFile(path, kMostServedBytes);
    switch (file.status) {
    case ContentFile::Status::Missing:
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    case ContentFile::Status::Refused:
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    case ContentFile::Status::Read:
        break;
    }
    auto* body = new QBuffer(job);
    const QByteArray type = contentType(path, file.bytes);
    body->setData(std::move(file.bytes));
    body->open(QIODevice::ReadOnly);
    job->reply(type, body);
}

} // namespace saboq
