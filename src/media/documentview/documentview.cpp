// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentview.h"

#include "lockedwebpage.h"
#include "media/contentfile.h"
#include "media/contentpath.h"
#include "media/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPalette>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <malloc.h>
#include <utility>
#include <unistd.h>

namespace saboq {

namespace {

const QString kErrorKind = QStringLiteral("DocumentError");
constexpr char kSandboxVariable[] = "QTWEBENGINE_DISABLE_SANDBOX";
constexpr char kFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
const QByteArray kProcessPerSite = QByteArrayLiteral("--process-per-site");
const QByteArray kJsFlags = QByteArrayLiteral("--js-flags=");
const QByteArray kSmallScriptHeap = QByteArrayLiteral("--optimize-for-size");
constexpr int kHeapTrimDelayMs = 250;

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
    if (!QCoreApplication::instance())
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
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
    setFocusPolicy(Qt::NoFocus);
    // Without an inner view it looks as a blank page does.
    QPalette blank = palette();
    blank.setColor(QPalette::Window, Qt::white);
    setPalette(blank);
    setAutoFillBackground(true);
}

DocumentView::~DocumentView() = default;

void DocumentView::createWebView()
{
    m_web = new QWebEngineView(this);
    lockDown(m_web);
    m_page = setLockedPage(m_web);
    m_web->setGeometry(rect());
    m_web->show();
    connect(m_web, &QWebEngineView::loadStarted, this, [this] {
        m_loadRequested = false;
        emit loadStarted();
    });
    connect(m_web, &QWebEngineView::loadFinished, this, [this](bool ok) {
        m_loadRequested = false;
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
    m_released = false;
    m_loadRequested = true;
    m_web->load(url);
}

QUrl DocumentView::url() const
{
    return m_page ? m_page->url() : m_releasedUrl;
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

// Discarding the page alone (its lifecycle state) leaves the view's share of the compositor and
// its widgets in this process, about a megabyte and a half for every view that was once shown on
// a real display; releasing the view frees that too.
void DocumentView::releaseIfIdleAndHidden()
{
    if (!m_page || isVisible() || isLoading() || isAudible())
        return;
    m_releasedUrl = m_page->url();
    m_releasedTitle = m_page->title();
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
