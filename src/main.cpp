// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "courses/screens.h"
#include "media/audio/sdlaudioservice.h"
#include "media/documentview/documentengine.h"
#include "media/documentview/documentview.h"
#include "media/error.h"
#include "media/pictures/deferredpicture.h"
#include "media/programfolder.h"
#include "shell/errorreporter.h"
#include "shell/firstframe.h"
#include "shell/fonts.h"
#include "shell/shell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// How long the work put off until the splash's first frame waits for it at most (a splash never
// painted): it makes the screens the menu leads to, and the menu comes 4000 ms after the splash.
// Well beyond the first frame of a crowded server (the last of thirty at once came within 1.5 s).
constexpr std::chrono::milliseconds kLatestFinish{3000};

// How long that work then waits more. In a class that starts together it would otherwise take the
// processors from the learners whose splash is still to come; alone it is still done seconds
// before the menu. A splash never painted waits no more than kLatestFinish in all.
constexpr std::chrono::milliseconds kSettle{1000};

int failStartup(const QString& kind, std::uintptr_t address, const QString& message)
{
    const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    saboq::showStartupFailureBox(saboq::startupFailureText(kind, module, address, message));
    return 1;
}

// The program writes nothing, so no cache may land in the learner's home. Qt's shader cache is
// an attribute; the graphics library's is read from the environment by every process that draws,
// the web engine's helpers included, which inherit it. Older versions read the second name.
void turnOffDiskCaches()
{
    qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    qputenv("MESA_GLSL_CACHE_DISABLE", "true");
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
}

// Without a session's runtime folder (XDG_RUNTIME_DIR), the sound library and the web engine's
// audio would make one for their server in the learner's home (~/.config/pulse) and try to start
// a server there. Named servers are only connected to: the session's, where it would be, and the
// machine's.
void pointSoundAtServers()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") || qEnvironmentVariableIsSet("PULSE_SERVER") ||
        qEnvironmentVariableIsSet("PULSE_RUNTIME_PATH"))
        return;
    qputenv("PULSE_SERVER", QByteArray("unix:/run/user/") + QByteArray::number(getuid()) +
                                "/pulse/native unix:/run/pulse/native");
}

} // namespace

int main(int argc, char* argv[])
{
    using namespace saboq;

    // The program has no command line: the toolkit and the web engine (which takes its switches
    // from the application's arguments) see only the program's name. What the environment gives
    // the engine (QTWEBENGINE_CHROMIUM_FLAGS, the sandbox variable) still applies.
    static int toolkitArgc = argc > 0 ? 1 : 0;
    // The toolkit takes the first thread that uses it for the application's own. The sound system
    // and the primer's hotspot table start on threads of their own before the application object
    // exists, so this thread claims that place first: with a helper's thread taken for it, the
    // screens miss the learner's clicks.
    QThread::currentThread();
    turnOffDiskCaches();
    pointSoundAtServers();
    prepareWebEngine();
    // The sound system is loaded and started while the toolkit connects to the display and the
    // screens are built: the splash's clip opens the output.
    SdlAudioService audio;
    audio.startSoundSystemAhead();
    prepareScreensAhead();
    QApplication app(toolkitArgc, argv);
    // The program ends through an exit button or a close request only, never because an error
    // box closed while no screen was visible.
    QApplication::setQuitOnLastWindowClosed(false);
    const QString title = applicationTitle(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    QApplication::setApplicationName(title);

    MessageBoxReporter errors(title);
    WebDocumentOpener documents;
    ProcessExecutablePath executable;
    Shell shell(title, errors, audio, documents, executable);

    std::vector<std::unique_ptr<Screen>> screens;
    try {
        screens = createScreensUnfinished(shell);
    } catch (const Error& e) {
        screens.clear();
        return failStartup(e.kind(), e.codeAddress(), e.message());
    } catch (const std::exception& e) {
        screens.clear();
        return failStartup(QStringLiteral("Exception"), 0, QString::fromLocal8Bit(e.what()));
    }

    // The splash's first frame needs none of the other screens' controls, fonts, pictures or style,
    // nor the web engine and the graphics stack the documents draw with: those wait until it is on
    // the display, and are ready long before the menu replaces it.
    QCoreApplication::removePostedEvents(nullptr, QEvent::PolishRequest);
    QElapsedTimer sinceSplash;
    sinceSplash.start();
    const auto finish = [&screens, &shell] {
        shell.guard([&] { finishScreens(shell, screens); });
        registerScreenFonts();
        decodeDeferredPicturesAhead();
        for (const auto& screen : screens)
            screen->ensurePolished();
        loadDocumentEngineAhead();
        createWebEngineShareContext();
    };
    runAfterFirstFrame(*screens.front(), kLatestFinish, [&app, &sinceSplash, finish] {
        const std::chrono::milliseconds left{kLatestFinish.count() - sinceSplash.elapsed()};
        QTimer::singleShot(std::clamp(left, std::chrono::milliseconds(0), kSettle), &app, finish);
    });
    QTimer::singleShot(0, &app, [&] { shell.showScreen(*screens.front()); });
    const int code = QApplication::exec();
    // Destroying the screens closes their clips, which silences every sound still playing.
    screens.clear();
    return code;
}
