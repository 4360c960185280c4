// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/audio/sdlaudioservice.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace saboq;

namespace {

bool takesClients(const QByteArray& socketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::size_t(socketPath.size()) >= sizeof(address.sun_path))
        return false;
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    const int probe = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool connected = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(probe);
    return connected;
}

// A PulseAudio of the test's own, in a scratch folder, started with the given commands (loading
// modules, choosing defaults); it is ready once its socket takes clients.
class SoundServer final
{
public:
    SoundServer(const QString& program, const QStringList& commands)
    {
        const QString socket = m_dir.filePath(QStringLiteral("native"));
        QFile script(m_dir.filePath(QStringLiteral("server.pa")));
        if (!script.open(QIODevice::WriteOnly))
            return;
        // The socket last, so that a client finds every device in place.
        script.write((commands.join(u'\n') +
                      QStringLiteral("\nload-module module-native-protocol-unix auth-anonymous=1 socket=%1\n")
                          .arg(socket))
                         .toUtf8());
        script.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"PULSE_RUNTIME_PATH", "PULSE_STATE_PATH", "HOME", "XDG_RUNTIME_DIR"})
            environment.insert(QString::fromLatin1(name), m_dir.path());
        m_server.setProcessEnvironment(environment);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(program, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                                 QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                                 QStringLiteral("-F"), script.fileName()});
        m_server.waitForStarted();
        for (int i = 0; i < 100 && m_server.state() == QProcess::Running; ++i) {
            if (takesClients(QFile::encodeName(socket))) {
                m_address = "unix:" + QFile::encodeName(socket);
                return;
            }
            QTest::qWait(50);
        }
    }

    ~SoundServer()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(3000))
            m_server.kill();
    }

    // Empty when the server did not start.
    QByteArray address() const { return m_address; }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QByteArray m_address;
};

} // namespace

// What the service takes for a microphone. A machine with loudspeakers but no microphone offers
// the loudspeakers' monitor as the default source, and SDL's dummy driver "records" silence: the
// right button must find no microphone there, or the program's own output comes back as the
// learner's voice. The sound servers are PulseAudio null devices.
class TestMicrophone final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void defaultSource_data();
    void defaultSource();
    void unplugged_endsTheRecordingAndRefusesTheNext();

private:
    // A sound server of the test's own, named in PULSE_SERVER.
    std::unique_ptr<SoundServer> startServer(const QStringList& commands);

    std::unique_ptr<SdlAudioService> m_service;
};

void TestMicrophone::init()
{
    qunsetenv("PULSE_SERVER");
}

void TestMicrophone::cleanup()
{
    m_service.reset();
    qunsetenv("PULSE_SERVER");
    qputenv("SDL_AUDIODRIVER", "dummy");
}

void TestMicrophone::defaultSource_data()
{
    QTest::addColumn<QByteArray>("driver");
    QTest::addColumn<QStringList>("commands"); // the sound server's commands; none when empty
    QTest::addColumn<bool>("microphone");

    const QString loudspeakers = QStringLiteral("load-module module-null-sink sink_name=speakers");
    const QString microphone = QStringLiteral("load-module module-null-source source_name=microphone");
    QTest::newRow("dummy driver") << QByteArray("dummy") << QStringList() << false;
    QTest::newRow("loudspeakers only") << QByteArray("pulseaudio") << QStringList{loudspeakers} << false;
    QTest::newRow("a microphone") << QByteArray("pulseaudio") << QStringList{loudspeakers, microphone}
                                  << true;
    QTest::newRow("a microphone, the monitor chosen")
        << QByteArray("pulseaudio")
        << QStringList{loudspeakers, microphone, QStringLiteral("set-default-source speakers.monitor")}
        << false;
}

void TestMicrophone::defaultSource()
{
    QFETCH(QByteArray, driver);
    QFETCH(QStringList, commands);
    QFETCH(bool, microphone);

    std::unique_ptr<SoundServer> server;
    if (!commands.isEmpty()) {
        server = startServer(commands);
        if (!server)
            return;
    }
    qputenv("SDL_AUDIODRIVER", driver);
    m_service = std::make_unique<SdlAudioService>();

    const AudioResult started = m_service->startCapture();
    QCOMPARE(started, microphone ? AudioResult::Ok : AudioResult::NoCapture);
    QTest::qWait(300);
    CapturedSound recorded;
    QCOMPARE(m_service->stopCapture(recorded), started);
    QCOMPARE(recorded.samples.empty(), !microphone);
    // Asked again, as at the next right press: the same answer.
    QCOMPARE(m_service->startCapture(), started);
    m_service.reset();
}

void TestMicrophone::unplugged_endsTheRecordingAndRefusesTheNext()
{
    // The server then moves the recording to its one source left: the loudspeakers' monitor.
    const auto server =
        startServer({QStringLiteral("load-module module-null-sink sink_name=speakers"),
                     QStringLiteral("load-module module-null-source source_name=microphone")});
    if (!server)
        return;
    const QString control = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    if (control.isEmpty())
        QSKIP("pactl is needed (scripts/install-deps installs it)");
    qputenv("SDL_AUDIODRIVER", "pulseaudio");
    m_service = std::make_unique<SdlAudioService>();
    QCOMPARE(m_service->startCapture(), AudioResult::Ok);
    QTest::qWait(200);
    QVERIFY(!m_service->captureLost());
    QCOMPARE(
        QProcess::execute(control, {QStringLiteral("unload-module"), QStringLiteral("module-null-source")}),
        0);
    QTRY_VERIFY(m_service->captureLost());
    CapturedSound recorded;
    QCOMPARE(m_service->stopCapture(recorded), AudioResult::NoCapture);
    QCOMPARE(m_service->startCapture(), AudioResult::NoCapture);
}

std::unique_ptr<SoundServer> TestMicrophone::startServer(const QStringList& commands)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty()) {
        QTest::qSkip("pulseaudio is needed (scripts/install-deps installs it)", __FILE__, __LINE__);
        return nullptr;
    }
    auto server = std::make_unique<SoundServer>(program, commands);
    if (server->address().isEmpty()) {
        QTest::qFail("the sound server did not start", __FILE__, __LINE__);
        return nullptr;
    }
    qputenv("PULSE_SERVER", server->address());
    return server;
}

QTEST_GUILESS_MAIN(TestMicrophone)
#include "test_microphone.moc"
