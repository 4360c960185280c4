// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentview.h"

#include "media/error.h"
#include "media/contentpath.h"
#include "lockedwebpage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <unistd.h>

namespace saboq {

namespace {

const QString kErrorKind = QStringLiteral("DocumentError");
constexpr char kSandboxVariable[] = "QTWEBENGINE_DISABLE_SANDBOX";
constexpr char kFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
const QByteArray kProcessPerSite = QByteArrayLiteral("--process-per-site");
const QByteArray kJsFlags = QByteArrayLiteral("--js-flags=");
const QByteArray kSmallScriptHeap = QByteArrayLiteral("--optimize-for-size");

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
    m_web = new QWebEngineView(this);
    lockDown(m_web);
    connect(m_web, &QWebEngineView::loadStarted, this, [this] {
        m_loadRequested = false;
        emit loadStarted();
    });
    connect(m_web, &QWebEngineView::loadFinished, this, [this](bool ok) {
        m_loadRequested = false;
        emit loadFinished(ok);
        scheduleDiscard();
    });
}

DocumentView::~DocumentView() = default;

void DocumentView::load(const QUrl& url)
{
    if (!m_page) {
        m_page = setLockedPage(m_web);
        connect(m_page, &QWebEnginePage::recentlyAudibleChanged, this, [this](bool audible) {
            if (!audible)
                scheduleDiscard();
        });
    }
    // A discarded page made active reloads its old address; this load then replaces that one.
    if (m_page->lifecycleState() != QWebEnginePage::LifecycleState::Active)
        m_page->setLifecycleState(QWebEnginePage::LifecycleState::Active);
    m_loadRequested = true;
    m_web->load(url);
}

QUrl DocumentView::url() const
{
    return m_page ? m_page->url() : QUrl();
}

QString DocumentView::title() const
{
    return m_page ? m_page->title() : QString();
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
    return m_page && m_page->lifecycleState() == QWebEnginePage::LifecycleState::Discarded;
}

void DocumentView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    scheduleDiscard();
}

void DocumentView::resizeEvent(QResizeEvent*)
{
    m_web->setGeometry(rect());
}

// Queued: a panel hidden and shown again within one handler keeps its page, and the engine has
// settled its own state by the time the page's state is asked.
void DocumentView::scheduleDiscard()
{
    QMetaObject::invokeMethod(this, &DocumentView::discardIfIdleAndHidden, Qt::QueuedConnection);
}

void DocumentView::discardIfIdleAndHidden()
{
    if (!m_page || isVisible() || isLoading() || isAudible() || isDiscarded())
        return;
    m_page->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
}

void WebDocumentOpener::open(DocumentView& view, const QString& address)
{
    // A document whose name differs in letter case only is opened under its real name.
    const QUrl url = QUrl::fromLocalFile(resolveContentPath(address).path);
    if (!url.isValid())
        throw Error(kErrorKind, url.errorString());
    view.load(url);
}

} // namespace saboq
