// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lockedwebpage.h"

#include "contentscheme.h"
#include "media/contentpath.h"
#include "oldenginesounds.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace saboq {

namespace {

// How long a window a document asked for may take to say what it opens.
constexpr int kNewWindowWaitMs = 10000;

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
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return historyButton(static_cast<QMouseEvent*>(event));
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    // The mouse's back and forward buttons move in the page's history, as in a browser; the page
    // goes to local addresses only, so they never leave the local documents.
    bool historyButton(const QMouseEvent* event)
    {
        const Qt::MouseButton button = event->button();
        if (button != Qt::BackButton && button != Qt::ForwardButton)
            return false;
        auto* view = qobject_cast<QWebEngineView*>(parent());
        if (event->type() == QEvent::MouseButtonPress && view && view->page()) {
            QWebEngineHistory* history = view->page()->history();
            button == Qt::BackButton ? history->back() : history->forward();
        }
        return true;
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
    profile->installUrlSchemeHandler(kContentScheme, new ContentSchemeHandler(profile));
    // A download is cancelled unless someone accepts it; say so in the code, not by omission.
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });
}

// Stands in for the window a link with a target or a script's window.open asks for: it loads
// nothing, hands the address it was to show to the page that asked, and goes.
class NewWindow final : public QWebEnginePage
{
public:
    explicit NewWindow(QWebEnginePage* opener) : QWebEnginePage(opener), m_opener(opener)
    {
        connect(this, &QWebEnginePage::urlChanged, this, &NewWindow::take);
        QTimer::singleShot(kNewWindowWaitMs, this, &QObject::deleteLater);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (isMainFrame)
            take(url);
        return false;
    }

private:
    void take(const QUrl& url)
    {
        if (m_taken || url.isEmpty() || url.scheme() == u"about")
            return;
        m_taken = true;
        if (isLocalAddress(url)) {
            // Not from inside the engine's own call.
            QMetaObject::invokeMethod(
                m_opener, [opener = m_opener, url] { opener->load(contentUrl(url)); }, Qt::QueuedConnection);
        }
        deleteLater();
    }

    QWebEnginePage* m_opener;
    bool m_taken = false;
};

} // namespace

bool isLocalAddress(const QUrl& url)
{
    static const QStringList kLocalSchemes = {QStringLiteral("file"),  QStringLiteral("data"),
                                              QStringLiteral("blob"),  QStringLiteral("qrc"),
                                              QStringLiteral("about"), QString::fromLatin1(kContentScheme)};
    if (!kLocalSchemes.contains(url.scheme(), Qt::CaseInsensitive))
        return false;
    // file://host/share is a network share.
    return url.scheme().compare(u"file", Qt::CaseInsensitive) != 0 || url.host().isEmpty() ||
           url.host() == u"localhost";
}

LockedWebPage::LockedWebPage(QObject* parent) : QWebEnginePage(parent)
{
    QWebEngineSettings* s = settings();
    // Every window a document opens shows in this page (createWindow), so a script may ask for one.
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    // Documents written for the old engine start their sounds as they load, as it let them.
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    scripts().insert(oldEngineSounds());
}

QWebEngineScript documentScript(const QString& name, const QString& source)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

bool LockedWebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    if (!isLocalAddress(url))
        return false;
    // A document named by its file address (a link written so) is read as every other.
    if (isMainFrame && url.isLocalFile()) {
        QMetaObject::invokeMethod(
            this, [this, url] { load(contentUrl(url)); }, Qt::QueuedConnection);
        return false;
    }
    return true;
}

QWebEnginePage* LockedWebPage::createWindow(WebWindowType)
{
    return new NewWindow(this);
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
