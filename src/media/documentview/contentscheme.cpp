// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "contentscheme.h"

#include "documentencoding.h"
#include "media/contentfile.h"
#include "media/contentpath.h"
#include "servedpath.h"

#include <QBuffer>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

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

ContentFile readServedFile(const QString& path, qint64 maxBytes)
{
    ContentFileBytes read = readContentFile(path, maxBytes);
    switch (read.status.fault) {
    case ContentFileFault::None:
        return {ContentFile::Status::Read, std::move(read.bytes)};
    case ContentFileFault::Missing:
    case ContentFileFault::DanglingLink:
        return {ContentFile::Status::Missing, {}};
    default:
        return {ContentFile::Status::Refused, {}};
    }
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
    const std::optional<QString> asked = servedPath(url);
    if (!asked) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // A document made on Windows names its pictures, style sheets and "_files" folder in any
    // letter case.
    const QString path = resolveContentPath(*asked).path;
    ContentFile file = readServedFile(path, kMostServedBytes);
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
