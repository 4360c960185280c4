// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/documentservices.h"

#include <QByteArray>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

namespace saboq {

class WebDocument;

struct EnvironmentSetting
{
    QByteArray name;
    QByteArray value;

    bool operator==(const EnvironmentSetting&) const = default;
};

// What the process's environment must gain before the web engine starts, given what is set now:
// the sandbox turned off only when running as root (Chromium refuses to start as root with it)
// and only when the variable is not set already; all local documents sharing one renderer
// process; and that renderer's script engine keeping its heap small.
std::vector<EnvironmentSetting> webEngineEnvironment(bool runsAsRoot,
                                                     const std::optional<QByteArray>& sandbox,
                                                     const QByteArray& chromiumFlags);

// Prepares the process for the web engine; call it before QApplication is created. The graphics
// context the engine's drawing shares is left for later: building the application object then
// loads no graphics library, and the first window comes that much sooner.
void prepareWebEngine();

// Creates that shared context, which loads the graphics stack (on a machine without a graphics
// card, the software renderer and its compiler). The first document view does it when nothing
// did before; call it once the first window is on the display so that no document waits for it,
// and before any QWebEngineView not made by a document view.
void createWebEngineShareContext();

// One embedded web view filling this widget, with the web engine kept out of everyone else's
// sight. It starts blank and loads only when asked. While it is hidden and idle its inner web view
// and page are released, which frees what the engine holds for them in this process and in its
// renderer; the next load makes new ones. Idle means that a view that was only hidden would show
// nothing a released one cannot: its load finished, nothing in it can still sound (no clip playing
// or paused part-way, no sound a script started that has not ended), no form filled in. A
// released view keeps the address and title it showed, its history to go back and forward in, and
// counts as discarded; loading that address again, or being shown again, brings the document back
// scrolled where it was, and each place in the history comes back scrolled as it was left.
// Creating one raises Error("DocumentError") when the web engine cannot be started here, and so does
// a load when the web engine's module cannot be loaded; the engine is not loaded before the first
// load or loadDocumentEngineAhead().
class DocumentView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentView)

public:
    explicit DocumentView(QWidget* parent = nullptr);
    ~DocumentView() override;

    // Starts loading url in place of whatever the view showed, and returns at once.
    void load(const QUrl& url);

    // Empty until the first load.
    QUrl url() const;
    QString title() const;
    bool isLoading() const;
    bool isAudible() const;
    bool isDiscarded() const;

signals:
    void loadStarted();
    void loadFinished(bool ok);

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Made at the first load, by the web engine's module.
    std::unique_ptr<WebDocument> m_document;
};

// The real opener: the address as a local file URL, every character kept, loaded into the view.
// An address that makes no valid file URL is refused with the URL's own error description.
class WebDocumentOpener final : public DocumentOpener
{
public:
    void open(DocumentView& view, const QString& address) override;
};

} // namespace saboq
