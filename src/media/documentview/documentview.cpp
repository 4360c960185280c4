// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentview.h"

#include "documentengine.h"
#include "media/contentfile.h"
#include "media/contentpath.h"
#include "media/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QOpenGLContext>
#include <QPalette>
#include <algorithm>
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
    setFocusPolicy(Qt::NoFocus);
    // Without an inner view it looks as a blank page does.
    QPalette blank = palette();
    blank.setColor(QPalette::Window, Qt::white);
    setPalette(blank);
    setAutoFillBackground(true);
}

DocumentView::~DocumentView() = default;

void DocumentView::load(const QUrl& url)
{
    if (!m_document) {
        m_document = documentEngine().createDocument(
            *this, {.loadStarted = [this] { emit loadStarted(); },
                    .loadFinished = [this](bool ok) { emit loadFinished(ok); }});
    }
    createWebEngineShareContext();
    m_document->load(url);
}

QUrl DocumentView::url() const
{
    return m_document ? m_document->url() : QUrl();
}

QString DocumentView::title() const
{
    return m_document ? m_document->title() : QString();
}

bool DocumentView::isLoading() const
{
    return m_document && m_document->isLoading();
}

bool DocumentView::isAudible() const
{
    return m_document && m_document->isAudible();
}

bool DocumentView::isDiscarded() const
{
    return m_document && m_document->isDiscarded();
}

void DocumentView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_document)
        m_document->hidden();
}

void DocumentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_document)
        m_document->shown();
}

void DocumentView::resizeEvent(QResizeEvent*)
{
    if (m_document)
        m_document->resized();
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
