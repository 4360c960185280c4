// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QWidget;

namespace saboq {

// What a document view shows through the web engine: its inner web view and page, made in the host
// widget it fills, released while the host is hidden and idle and made again at the next load.
class WebDocument
{
public:
    virtual ~WebDocument() = default;

    virtual void load(const QUrl& url) = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    virtual bool isLoading() const = 0;
    virtual bool isAudible() const = 0;
    virtual bool isDiscarded() const = 0;

    // The host was hidden, shown or resized.
    virtual void hidden() = 0;
    virtual void shown() = 0;
    virtual void resized() = 0;
};

struct WebDocumentEvents
{
    std::function<void()> loadStarted;
    std::function<void(bool ok)> loadFinished;
};

// The web engine's side of the document views. It lives in a module of its own, so that the
// program starts without the engine's libraries; the program loads it once the first window is up,
// or at the first document if that comes first.
class DocumentEngine
{
public:
    virtual std::unique_ptr<WebDocument> createDocument(QWidget& host, WebDocumentEvents events) const = 0;

protected:
    ~DocumentEngine() = default;
};

// The module's one exported function: the engine, the content scheme registered with the web
// engine before it returns.
inline constexpr char kDocumentEngineEntry[] = "saboq_document_engine";
using DocumentEngineEntry = const DocumentEngine* (*)();

// The engine, its module loaded from the program's own folder the first time; raises
// Error("DocumentError") saying why when the module is missing or cannot be loaded, and says the
// same again at every later call.
const DocumentEngine& documentEngine();

// Loads the module ahead of the first document; a failure is left for the documents to report.
void loadDocumentEngineAhead();

// Uses engine in place of the module: for programs that link the engine's code themselves.
void useDocumentEngine(const DocumentEngine& engine);

// Where the module is looked for: beside the program's own file (whose real path the system
// reports), never in the current folder nor anywhere an environment variable names.
QString documentEngineModulePath();

} // namespace saboq
