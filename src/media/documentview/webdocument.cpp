// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "webdocument.h"

#include "contentscheme.h"
#include "lockedwebpage.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QPointer>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <algorithm>
#include <malloc.h>
#include <utility>
#include <vector>

namespace saboq {

namespace {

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

// A host's inner web view and page, made at a load and released while the host is hidden and idle.
class EngineDocument final : public WebDocument
{
public:
    EngineDocument(QWidget& host, WebDocumentEvents events) : m_host(host), m_events(std::move(events)) {}
    ~EngineDocument() override;

    void load(const QUrl& url) override;
    QUrl url() const override;
    QString title() const override;
    bool isLoading() const override;
    bool isAudible() const override;
    bool isDiscarded() const override;
    void hidden() override;
    void shown() override;
    void resized() override;

private:
    // Makes the inner web view and its page: the one place where they are made.
    void createWebView();
    void scheduleRelease();
    bool mayRelease() const;
    void releaseIfIdleAndHidden();
    void release(QPointF scroll);
    void restoreScroll();

    QWidget& m_host;
    WebDocumentEvents m_events;
    // What the engine's signals and the queued steps are delivered through: none arrives once
    // this document is gone.
    QObject m_receiver;
    // Both made at a load, so that blank views cost nothing, and released together.
    QWebEngineView* m_web = nullptr;
    QWebEnginePage* m_page = nullptr;
    bool m_loadRequested = false; // asked to load, and the engine has not said it started yet
    bool m_released = false;      // the inner view was released since the last load
    bool m_releaseAsked = false;  // the page is being asked whether it may go
    bool m_closing = false;
    quint64 m_loads = 0;
    QUrl m_releasedUrl;
    QString m_releasedTitle;
    QByteArray m_releasedHistory; // empty when there was none to go back or forward in
    // Where places in the history were scrolled to when the view was released, each restored when
    // its place is next loaded: the engine's own record of a place may predate the last scroll.
    struct PlaceScroll
    {
        int entry;
        QUrl url;
        QPointF scroll;
    };
    std::vector<PlaceScroll> m_scrollsToRestore;
};

EngineDocument::~EngineDocument()
{
    // The page answers what it still owes with nothing as it goes; this view no longer listens.
    m_closing = true;
    delete std::exchange(m_web, nullptr);
}

void EngineDocument::createWebView()
{
    m_web = new QWebEngineView(&m_host);
    lockDown(m_web);
    m_page = setLockedPage(m_web);
    m_page->scripts().insert(soundWatch());
    m_web->setGeometry(m_host.rect());
    m_web->show();
    QObject::connect(m_web, &QWebEngineView::loadStarted, &m_receiver, [this] {
        m_loadRequested = false;
        m_events.loadStarted();
    });
    QObject::connect(m_web, &QWebEngineView::loadFinished, &m_receiver, [this](bool ok) {
        m_loadRequested = false;
        restoreScroll();
        m_events.loadFinished(ok);
        scheduleRelease();
    });
    QObject::connect(m_page, &QWebEnginePage::recentlyAudibleChanged, &m_receiver, [this](bool audible) {
        if (!audible)
            scheduleRelease();
    });
}

void EngineDocument::load(const QUrl& url)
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

void EngineDocument::restoreScroll()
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

QUrl EngineDocument::url() const
{
    return m_page ? localFileUrl(m_page->url()) : m_releasedUrl;
}

QString EngineDocument::title() const
{
    return m_page ? m_page->title() : m_releasedTitle;
}

bool EngineDocument::isLoading() const
{
    return m_page && (m_loadRequested || m_page->isLoading());
}

bool EngineDocument::isAudible() const
{
    return m_page && m_page->recentlyAudible();
}

bool EngineDocument::isDiscarded() const
{
    return m_released;
}

void EngineDocument::hidden()
{
    scheduleRelease();
}

void EngineDocument::shown()
{
    // Shown again without a load in the same handler (a click whose open request was refused,
    // say): it shows what it showed, as a view that was only hidden would.
    QMetaObject::invokeMethod(
        &m_receiver,
        [this] {
            if (m_released && m_host.isVisible())
                load(m_releasedUrl);
        },
        Qt::QueuedConnection);
}

void EngineDocument::resized()
{
    if (m_web)
        m_web->setGeometry(m_host.rect());
}

// Queued: a panel hidden and shown again within one handler keeps its page, and the engine has
// settled its own state by the time the page's state is asked.
void EngineDocument::scheduleRelease()
{
    QMetaObject::invokeMethod(
        &m_receiver, [this] { releaseIfIdleAndHidden(); }, Qt::QueuedConnection);
}

bool EngineDocument::mayRelease() const
{
    return m_page && !m_closing && !m_host.isVisible() && !isLoading() && !isAudible();
}

// Discarding the page alone (its lifecycle state) leaves the view's share of the compositor and
// its widgets in this process, about a megabyte and a half for every view that was once shown on
// a real display; releasing the view frees that too. The page is asked first whether it holds
// anything a new page would not give back.
void EngineDocument::releaseIfIdleAndHidden()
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

void EngineDocument::release(QPointF scroll)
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

class WebEngine final : public DocumentEngine
{
public:
    std::unique_ptr<WebDocument> createDocument(QWidget& host, WebDocumentEvents events) const override
    {
        return std::make_unique<EngineDocument>(host, std::move(events));
    }
};

} // namespace

const DocumentEngine& webDocumentEngine()
{
    static const WebEngine engine = [] {
        registerContentScheme();
        return WebEngine();
    }();
    return engine;
}

} // namespace saboq
