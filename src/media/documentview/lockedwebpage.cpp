// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lockedwebpage.h"

#include "documentencoding.h"
#include "media/contentpath.h"

#include <QEvent>
#include <QFile>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace saboq {

namespace {

// What the engine takes as content of its own; a larger document loads as the engine reads it.
constexpr qint64 kMostContentBytes = 2 * 1000 * 1000;

// Runs for every request any page of the default profile makes, subresources included.
class RequestGuard final : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl url = info.requestUrl();
        if (!isLocalAddress(url)) {
            info.block(true);
            return;
        }
        if (!url.isLocalFile())
            return;
        // A document made on Windows names its pictures, style sheets and "_files" folder in any
        // letter case.
        const ResolvedPath resolved = resolveContentPath(url.toLocalFile());
        if (resolved.match == ResolvedPath::Match::OtherCase) {
            QUrl found = QUrl::fromLocalFile(resolved.path);
            found.setQuery(url.query());
            found.setFragment(url.fragment());
            info.redirect(found);
        }
    }
};

// Filters the engine's own widgets too, which it makes and replaces as it pleases.
class InputGuard final : public QObject
{
public:
    using QObject::QObject;

    void watch(QObject* object)
    {
        object->installEventFilter(this);
        for (QObject* child : object->children())
            if (child->isWidgetType())
                watch(child);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded:
            if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
                watch(child);
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            event->ignore();
            return true;
        case QEvent::ContextMenu:
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

void guardProfile()
{
    static bool guarded = false;
    if (guarded)
        return;
    guarded = true;
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    profile->setUrlRequestInterceptor(new RequestGuard(profile));
    // A download is cancelled unless someone accepts it; say so in the code, not by omission.
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });
}

} // namespace

bool isLocalAddress(const QUrl& url)
{
    static const QStringList kLocalSchemes = {QStringLiteral("file"), QStringLiteral("data"),
                                              QStringLiteral("blob"), QStringLiteral("qrc"),
                                              QStringLiteral("about")};
    if (!kLocalSchemes.contains(url.scheme(), Qt::CaseInsensitive))
        return false;
    // file://host/share is a network share.
    return url.scheme().compare(u"file", Qt::CaseInsensitive) != 0 || url.host().isEmpty() ||
           url.host() == u"localhost";
}

LockedWebPage::LockedWebPage(QObject* parent) : QWebEnginePage(parent)
{
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
}

bool LockedWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (type == NavigationTypeBackForward || !isLocalAddress(url))
        return false;
    if (!isMainFrame)
        return true;
    const quint64 navigation = ++m_mainFrameNavigations;
    if (!url.isLocalFile())
        return true;
    // The engine guesses the encoding of a document that declares none, and a few Cyrillic
    // letters among Latin ones it takes for Windows-1252 whatever its default. So such a document
    // is given to it with its encoding declared, at its own address, so that its links and
    // resources resolve as before.
    QFile file(resolveContentPath(url.toLocalFile()).path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMostContentBytes)
        return true;
    const QByteArray bytes = file.readAll();
    if (declaresEncoding(bytes))
        return true;
    const QString encoding = undeclaredDocumentEncoding(bytes);
    // Given as a data address (a local one) once this request has been turned down; a document
    // asked for meanwhile takes its place.
    QMetaObject::invokeMethod(
        this,
        [this, navigation, bytes, encoding, url] {
            if (navigation == m_mainFrameNavigations)
                setContent(bytes, "text/html;charset=" + encoding.toLatin1(), url);
        },
        Qt::QueuedConnection);
    return false;
}

QWebEnginePage* LockedWebPage::createWindow(WebWindowType)
{
    return nullptr;
}

QStringList LockedWebPage::chooseFiles(FileSelectionMode, const QStringList&, const QStringList&)
{
    return {};
}

QWebEnginePage* setLockedPage(QWebEngineView* view)
{
    guardProfile();
    auto* page = new LockedWebPage(view);
    view->setPage(page);
    return page;
}

void lockDown(QWebEngineView* view)
{
    view->setContextMenuPolicy(Qt::NoContextMenu);
    view->setAcceptDrops(false);
    auto* guard = new InputGuard(view);
    guard->watch(view);
}

} // namespace saboq
