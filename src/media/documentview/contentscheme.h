// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>
#include <optional>

namespace saboq {

// The web engine reads local files through a scheme of the program's own, so that a document that
// declares no encoding reaches it with one, as a normal navigation of any size: scroll kept on a
// reload, links and pictures resolved against the document's own folder. A file has the same path
// in both addresses: file:///a/b.htm is saboq://local/a/b.htm.
inline constexpr char kContentScheme[] = "saboq";

// Registers the scheme with the web engine: once, before the engine starts (its first page).
void registerContentScheme();

// The engine's address of a local file URL; any other URL unchanged.
QUrl contentUrl(const QUrl& url);
// The local file URL of one of the engine's addresses; any other URL unchanged.
QUrl localFileUrl(const QUrl& url);

// What a content file holds, or why it cannot be served.
struct ContentFile
{
    enum class Status
    {
        Read,
        Missing,
        Refused, // not a regular file (a folder, a FIFO, a device), unreadable, or too large
    } status = Status::Missing;
    QByteArray bytes;
};

// Reads a content file whole, if it is a regular file of at most maxBytes: a FIFO would block
// for ever and a device never end, whatever size they report.
ContentFile readServedFile(const QString& path, qint64 maxBytes);

// The type the engine is told for a served file: by its name's extension, else by its content;
// an HTML document that declares no encoding gets the one it is read in.
QByteArray contentType(const QString& path, const QByteArray& bytes);

// Serves the scheme's addresses from the local files, finding a name in another letter case.
class ContentSchemeHandler final : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContentSchemeHandler)

public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override;
};

} // namespace saboq
