// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>

class QWebEngineView;

namespace saboq {

// Whether a document may ask for url at all: only what lies on this machine (local files, served
// directly or through the content scheme, data and blob addresses, built-in resources, blank
// pages). Everything else is refused before it is sent.
bool isLocalAddress(const QUrl& url);

// A script of the program's own, run in each document's main frame as it is created, before the
// document's own scripts.
QWebEngineScript documentScript(const QString& name, const QString& source);

// A page that stays inside the courseware: it goes only to local addresses, so its history (a
// document's history.back(), the mouse's back button) moves among local documents only; a window
// a document opens (a link with a target, a script's window.open) is shown in this page in place
// of what it showed, and no file chooser is offered. Local files are read through the content
// scheme, so that a document that declares no encoding is read in the one
// undeclaredDocumentEncoding chooses. Sounds play without a click first, and the sounds of
// documents written for the old engine play as they did there (oldEngineSounds).
class LockedWebPage final : public QWebEnginePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LockedWebPage)

public:
    explicit LockedWebPage(QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;
};

// Makes view mouse only and read only: no menu on the right button, no drops, no key reaching the
// engine (so no key combination saves, prints, reloads or navigates away). Cheap: it makes no page.
void lockDown(QWebEngineView* view);

// Gives view a LockedWebPage (owned by the view) and returns it. The first call also installs,
// once for the whole process, the guard on the default profile that refuses every request for a
// non-local address, finds a local file whose name differs in letter case only, and refuses every
// download, and the content scheme's handler. Starts the web engine, so call it when the first document is
// loaded.
QWebEnginePage* setLockedPage(QWebEngineView* view);

} // namespace saboq
