// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentview.h"

#include "contentscheme.h"
#include "lockedwebpage.h"
#include "media/contentfile.h"
#include "media/contentpath.h"
#include "media/error.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QOpenGLContext>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <algorithm>
#include <malloc.h>
#include <unistd.h>
#include <utility>

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace saboq {

namespace {

const QString kErrorKind = QStringLiteral("DocumentError");
constexpr char kSandboxVariable[] = "QTWEBENGINE_DISABLE_SANDBOX";
constexpr char kFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
const QByteArray kProcessPerSite = QByteArrayLiteral("--process-per-site");
const QByteArray kJsFlags = QByteArrayLiteral("--js-flags=");
const QByteArray kSmallScriptHeap = QByteArrayLiteral("--optimize-for-size");
constexpr int kHeapTrimDelayMs = 250;

// Put in every document before its own scripts run: notes each clip a script plays (one made with
// new Audio() lies in no document) and each sound a script starts until it ends, so that a hidden
// page can say whether anything in it may still sound.
const QString kSoundWatch = QStringLiteral(R"(
(() => {
    // The engine may run a creation script twice in one document: watch once.
    if (window.__saboqKeeps)
        return;
    const played = new Set(), sources = new Set();
    const play = HTMLMediaElement.prototype.play;
    HTMLMediaElement.prototype.play = function () { played.add(this); return play.apply(this, arguments); };
    if (window.AudioScheduledSourceNode) {
        const start = AudioScheduledSourceNode.prototype.start;
        AudioScheduledSourceNode.prototype.start = function () {
            sources.add(this);
            this.addEventListener('ended', () => sources.delete(this));
            return start.apply(this, arguments);
        };
    }
    Object.defineProperty(window, '__saboqKeeps', { value: () => {
        const media = new Set([...document.querySelectorAll('audio, video'), ...played]);
        for (const m of media) {
            // One that started on load would start again in a new page.
            if (!m.ended && (!m.paused || m.currentTime > 0) || m.autoplay && !m.error)
                return true;
        }
        if ([...sources].some(s => s.context.state !== 'closed'))
            return true;
        for (const f of document.querySelectorAll('input, textarea, select')) {
            if (f.type === 'checkbox' || f.type === 'radio' ? f.checked !== f.defaultChecked
                : f.tagName === 'SELECT' ? [...f.options].some(o => o.selected !== o.defaultSelected)
                : f.value !== f.defaultValue)
                return true;
        }
        return false;
    } });
})();
)");

// What a hidden page answers before it is released: whether it keeps anything a new page could
// not give back (a sound that may go on, a form filled in), and where it was scrolled to.
const QString kReleaseQuery =
    QStringLiteral("({ keeps: typeof window.__saboqKeeps !== 'function' || window.__saboqKeeps(),"
                   " x: window.scrollX, y: window.scrollY })");

QWebEngineScript soundWatch()
{
    return documentScript(QStringLiteral("saboq-sound-watch"), kSoundWatch);
}

void applyWebEngineEnvironment()
{
    const std::optional<QByteArray> sandbox =
        qEnvironmentVariableIsSet(kSandboxVariable) ? std::optional(qgetenv(kSandboxVariable)) : std::nullopt;
    for (const EnvironmentSetting& setting :
         webEngineEnvironment(geteuid() == 0, sandbox, qgetenv(kFlagsVariable)))
        qputenv(setting.name.constData(), setting.value);
}

// Where the web engine looks for its helper program. Without it the engine aborts the process at
// the first page, so a view that could not work is refused while the screens are being built.
QString missingWebEngineHelper()
{
    const QString name = QStringLiteral("QtWebEngineProcess");
    const QString fromEnvironment = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (!fromEnvironment.isEmpty())
        return QFileInfo::exists(fromEnvironment) ? QString() : fromEnvironment;
    const QString installed = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + u'/' + name;
    if (QFileInfo::exists(installed) ||
        QFileInfo::exists(QCoreApplication::applicationDirPath() + u'/' + name))
        return {};
    return installed;
}

// The allocator keeps what a released view and its page freed, tens of megabytes over all
// documents, in its arenas; handing it back once the releases have paused costs a few
// milliseconds.
void scheduleHeapTrim()
{
    static QTimer* const timer = [] {
        auto* t = new QTimer(QCoreApplication::instance());
        t->setSingleShot(true);
        t->setInterval(kHeapTrimDelayMs);
        QObject::connect(t, &QTimer::timeout, [] { malloc_trim(0); });
        return t;
    }();
    timer->start();
}

// The context every web view's drawing shares. The toolkit and the engine each create one while
// the application object is built unless one is set already; this one holds the place, not yet
// created, until createWebEngineShareContext().
QOpenGLContext* s_heldShareContext = nullptr;
bool s_shareContextTried = false;

void releaseHeldShareContext()
{
    if (qt_gl_global_share_context() == s_heldShareContext)
        qt_gl_set_global_share_context(nullptr);
    delete std::exchange(s_heldShareContext, nullptr);
    s_shareContextTried = false;
}

void holdShareContextPlace()
{
    if (qt_gl_global_share_context() || s_heldShareContext ||
        !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    s_heldShareContext = new QOpenGLContext;
    qt_gl_set_global_share_context(s_heldShareContext);
    qAddPostRoutine(releaseHeldShareContext);
}

} // namespace

std::vector<EnvironmentSetting> webEngineEnvironment(bool runsAsRoot,
                                                     const std::optional<QByteArray>& sandbox,
                                                     const QByteArray& chromiumFlags)
{
    std::vector<EnvironmentSetting> settings;
    if (runsAsRoot && !sandbox)
        settings.push_back({kSandboxVariable, "1"});
    const QByteArray given = chromiumFlags.simplified();
    QList<QByteArray> flags = given.isEmpty() ? QList<QByteArray>() : given.split(' ');
    const qsizetype givenCount = flags.size();
    if (!flags.contains(kProcessPerSite))
        flags.append(kProcessPerSite);
    // The renderer that every document shares keeps the script heap it grew for each document it
    // has shown, discarded pages or not, unless the script engine is told to stay small. Flags for
    // the script engine given by whoever runs the program are theirs.
    if (std::none_of(flags.begin(), flags.end(),
                     [](const QByteArray& flag) { return flag.startsWith(kJsFlags); }))
        flags.append(kJsFlags + kSmallScriptHeap);
    if (flags.size() != givenCount)
        settings.push_back({kFlagsVariable, flags.join(' ')});
    return settings;
}

void prepareWebEngine()
{
    applyWebEngineEnvironment();
    registerContentScheme();
    if (QCoreApplication::instance())
        return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Routines added later run earlier: this one comes before the engine's own, which would create
    // a shared context there and then.
    qAddPreRoutine(holdShareContextPlace);
}

void createWebEngineShareContext()
{
    if (!s_heldShareContext || s_shareContextTried)
        return;
    s_shareContextTried = true;
    s_heldShareContext->setFormat(QSurfaceFormat::defaultFormat());
    // A failure leaves the engine drawing without the graphics library, as it does when the
    // toolkit's own attempt fails; it is not tried again for every view.
    s_heldShareContext->create();
}

DocumentView::DocumentView(QWidget* parent) : QWidget(parent)
{
    if (const QString helper = missingWebEngineHelper(); !helper.isEmpty())
        throw Error(kErrorKind,
                    QStringLiteral("Cannot create the document view: the web engine's helper program %1 "
                                   "is missing")
                        .arg(helper));
    // The engine reads its environment when the first page is made, so views in a process that
    // skipped prepareWebEngine() (tools, tests) still start as root.
    applyWebEngineEnvironment();
    registerContentScheme();
    setFocusPolicy(Qt::NoFocus);
    // Without an inner view it looks as a blank page does.
    QPalette blank = palette();
    blank.setColor(QPalette::Window, Qt::white);
    setPalette(blank);
    setAutoFillBackground(true);
}

DocumentView::~DocumentView()
{
    // The page answers what it still owes with nothing as it goes; this view no longer listens.
    m_closing = true;
    delete std::exchange(m_web, nullptr);
}

void DocumentView::createWebView()
{
    createWebEngineShareContext();
    m_web = new QWebEngineView(this);
    lockDown(m_web);
    m_page = setLockedPage(m_web);
    m_page->scripts().insert(soundWatch());
    m_web->setGeometry(rect());
    m_web->show();
    connect(m_web, &QWebEngineView::loadStarted, this, [this] {
        m_loadRequested = false;
        emit loadStarted();
    });
    connect(m_web, &QWebEngineView::loadFinished, this, [this](bool ok) {
        m_loadRequested = false;
        restoreScroll();
        emit loadFinished(ok);
        scheduleRelease();
    });
    connect(m_page, &QWebEnginePage::recentlyAudibleChanged, this, [this](bool audible) {
        if (!audible)
            scheduleRelease();
    });
}

void DocumentView::load(const QUrl& url)
{
    if (!m_web)
        createWebView();
    // A released view loading its document again comes back where it was left, as a view that
    // was only hidden does when it reloads.
    const bool again = m_released && url == m_releasedUrl;
    // Its history comes back with it, the document it left current: that one loads from the
    // history, as a reload does, and any other is loaded after it, as in a view only hidden.
    const QByteArray history = std::exchange(m_releasedHistory, {});
    const bool restores = m_released && !history.isEmpty();
    if (m_released && !restores && !again)
        m_scrollsToRestore.clear();
    m_released = false;
    m_releaseAsked = false;
    m_loadRequested = true;
    ++m_loads;
    if (restores) {
        QDataStream stream(history);
        stream >> *m_page->history();
    }
    if (!restores || !again)
        m_web->load(contentUrl(url));
}

void DocumentView::restoreScroll()
{
    const QWebEngineHistory* history = m_page->history();
    const int entry = history->currentItemIndex();
    const QUrl here = url();
    std::erase_if(m_scrollsToRestore,
                  [&](const PlaceScroll& place) { return place.entry >= history->count(); });
    const auto place = std::find_if(m_scrollsToRestore.begin(), m_scrollsToRestore.end(),
                                    [&](const PlaceScroll& p) { return p.entry == entry && p.url == here; });
    if (place == m_scrollsToRestore.end())
        return;
    m_page->runJavaScript(
        QStringLiteral("window.scrollTo(%1, %2)").arg(place->scroll.x()).arg(place->scroll.y()));
    m_scrollsToRestore.erase(place);
}

QUrl DocumentView::url() const
{
    return m_page ? localFileUrl(m_page->url()) : m_releasedUrl;
}

QString DocumentView::title() const
{
    return m_page ? m_page->title() : m_releasedTitle;
}

bool DocumentView::isLoading() const
{
    return m_page && (m_loadRequested || m_page->isLoading());
}

bool DocumentView::isAudible() const
{
    return m_page && m_page->recentlyAudible();
}

bool DocumentView::isDiscarded() const
{
    return m_released;
}

void DocumentView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    scheduleRelease();
}

void DocumentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shown again without a load in the same handler (a click whose open request was refused,
    // say): it shows what it showed, as a view that was only hidden would.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_released && isVisible())
                load(m_releasedUrl);
        },
        Qt::QueuedConnection);
}

void DocumentView::resizeEvent(QResizeEvent*)
{
    if (m_web)
        m_web->setGeometry(rect());
}

// Queued: a panel hidden and shown again within one handler keeps its page, and the engine has
// settled its own state by the time the page's state is asked.
void DocumentView::scheduleRelease()
{
    QMetaObject::invokeMethod(this, &DocumentView::releaseIfIdleAndHidden, Qt::QueuedConnection);
}

bool DocumentView::mayRelease() const
{
    return m_page && !m_closing && !isVisible() && !isLoading() && !isAudible();
}

// Discarding the page alone (its lifecycle state) leaves the view's share of the compositor and
// its widgets in this process, about a megabyte and a half for every view that was once shown on
// a real display; releasing the view frees that too. The page is asked first whether it holds
// anything a new page would not give back.
void DocumentView::releaseIfIdleAndHidden()
{
    if (!mayRelease() || m_releaseAsked)
        return;
    m_releaseAsked = true;
    const quint64 load = m_loads;
    m_page->runJavaScript(kReleaseQuery, [this, page = QPointer(m_page), load](const QVariant& answer) {
        if (m_closing)
            return;
        m_releaseAsked = false;
        const QVariantMap state = answer.toMap();
        // The page has moved on since it was asked, or could not answer (it is still starting,
        // say): it is asked again when it next settles.
        if (page != m_page || load != m_loads || !mayRelease() || state.isEmpty() ||
            state.value(QStringLiteral("keeps")).toBool())
            return;
        release(QPointF(state.value(QStringLiteral("x")).toDouble(),
                        state.value(QStringLiteral("y")).toDouble()));
    });
}

void DocumentView::release(QPointF scroll)
{
    m_releasedUrl = url();
    m_releasedTitle = m_page->title();
    const QWebEngineHistory* history = m_page->history();
    const int entry = history->currentItemIndex();
    std::erase_if(m_scrollsToRestore, [entry](const PlaceScroll& place) { return place.entry == entry; });
    m_scrollsToRestore.push_back({entry, m_releasedUrl, scroll});
    m_releasedHistory.clear();
    if (history->canGoBack() || history->canGoForward()) {
        QDataStream stream(&m_releasedHistory, QIODevice::WriteOnly);
        stream << *history;
    }
    m_released = true;
    m_page = nullptr;
    delete std::exchange(m_web, nullptr);
    scheduleHeapTrim();
}

void WebDocumentOpener::open(DocumentView& view, const QString& address)
{
    // A document whose name differs in letter case only is opened under its real name.
    const QString path = resolveContentPath(address).path;
    // A missing or unreadable document, or a folder, is the web view's to show; a pipe would hang
    // the reading of it and a device would never end, so those are refused here.
    const ContentFileStatus found = checkContentFile(path);
    if (isSpecialFile(found.fault))
        throw Error(kErrorKind, QStringLiteral("Cannot open document \"%1\": %2")
                                    .arg(QDir::toNativeSeparators(path), found.text()));
    const QUrl url = QUrl::fromLocalFile(path);
    if (!url.isValid())
        throw Error(kErrorKind, url.errorString());
    view.load(url);
}

} // namespace saboq
