// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audiotest.h"
#include "media/audio/clipplayer.h"

#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace saboq;
using namespace saboq::test;

namespace {

enum class Loss
{
    FullDisk,      // every write fails from the first
    ListenerLeaves // writes go through until the reading end of a pipe goes away
};

constexpr int kLossTimeout = 3000; // ms; twotone.mp3 would sound for 2 s

} // namespace

// The sound output disappearing while clips sound, made real with SDL's disk driver: a write
// that fails is a lost device to SDL.
class TestOutputLost final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lostOutput_endsTheClipAndTheNextPlayOpensItAgain_data();
    void lostOutput_endsTheClipAndTheNextPlayOpensItAgain();
    void lostOutput_endsEverySoundingClipOnce();
    void lostOutput_stillGoneAtAnotherPlayersPlay_clipStillEnds();

private:
    void useOutput(const QString& path) { qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(path)); }
    QString path(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SdlAudioService> m_service;
};

void TestOutputLost::initTestCase()
{
    // A write to a pipe with no reader raises SIGPIPE, which would end the process.
    std::signal(SIGPIPE, SIG_IGN);
}

void TestOutputLost::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_service = std::make_unique<SdlAudioService>();
}

void TestOutputLost::cleanup()
{
    m_service.reset();
    m_dir.reset();
}

void TestOutputLost::lostOutput_endsTheClipAndTheNextPlayOpensItAgain_data()
{
    QTest::addColumn<Loss>("loss");
    QTest::newRow("disk full from the first write") << Loss::FullDisk;
    QTest::newRow("listener goes away while the clip sounds") << Loss::ListenerLeaves;
}

void TestOutputLost::lostOutput_endsTheClipAndTheNextPlayOpensItAgain()
{
    QFETCH(Loss, loss);
    std::unique_ptr<PipeListener> listener;
    if (loss == Loss::FullDisk) {
        useOutput(QStringLiteral("/dev/full"));
    } else {
        listener = std::make_unique<PipeListener>(path(QStringLiteral("output.pipe")));
        QVERIFY(listener->listening());
        useOutput(path(QStringLiteral("output.pipe")));
    }
    auto owned = std::make_unique<ClipPlayer>(*m_service);
    ClipPlayer& player = *owned;
    player.playClip(audioFixture(QStringLiteral("twotone.mp3")));
    QCOMPARE(player.state(), ClipPlayer::State::Sounding);
    const ClipHandle lost = player.openClip();
    const auto format = m_service->outputFormat();
    QVERIFY(format.has_value());
    if (listener) {
        const std::size_t quarterSecond = std::size_t(format->rate) / 4 * format->channels * sizeof(float);
        QTRY_VERIFY_WITH_TIMEOUT(listener->received() >= quarterSecond, kLossTimeout);
        const Recording heard = recordingOf(listener->leave(), format);
        QVERIFY2(heard.level(heard.frames(0.05), heard.frames(0.15), 600) > kPresent,
                 "the clip sounded first");
    }

    // The clip ends where the output went, well before its own end, and stays open there.
    QTRY_COMPARE_WITH_TIMEOUT(player.state(), ClipPlayer::State::Ready, kLossTimeout);
    QCOMPARE(player.lastCompletion(), AudioResult::OutputUnavailable);
    QCOMPARE(player.openClip(), lost);
    QVERIFY(m_service->status(lost, AudioService::StatusItem::Position) <
            m_service->status(lost, AudioService::StatusItem::Length));

    // While there is still no output, a play is refused quietly.
    useOutput(path(QStringLiteral("no such folder/output.raw")));
    player.playClip(audioFixture(QStringLiteral("tone880.mp3")));
    QCOMPARE(player.lastResult(), AudioResult::OutputUnavailable);
    QCOMPARE(player.state(), ClipPlayer::State::Ready);

    // Once it is back, the next play opens it again and is heard to its end.
    useOutput(path(QStringLiteral("output.raw")));
    player.playClip(audioFixture(QStringLiteral("tone440.mp3")));
    QCOMPARE(player.lastResult(), AudioResult::Ok);
    QCOMPARE(player.state(), ClipPlayer::State::Sounding);
    const ClipHandle back = player.openClip();
    QTRY_VERIFY(m_service->mixStart(back).has_value());
    const auto start = m_service->mixStart(back)->frame;
    QTRY_COMPARE_WITH_TIMEOUT(player.state(), ClipPlayer::State::Ready, kLossTimeout);
    QCOMPARE(player.lastCompletion(), AudioResult::Ok);
    const auto newFormat = m_service->outputFormat();
    owned.reset();
    m_service.reset();
    const Recording out = readRecording(path(QStringLiteral("output.raw")), newFormat);
    QVERIFY2(out.level(start + out.frames(0.05), out.frames(0.4), 440) > kPresent, "the clip was heard");
}

void TestOutputLost::lostOutput_endsEverySoundingClipOnce()
{
    useOutput(QStringLiteral("/dev/full"));
    CompletionRecorder recorder;
    const auto first = m_service->openElement(audioFixture(QStringLiteral("twotone.mp3")));
    const auto second = m_service->openElement(audioFixture(QStringLiteral("tone440.mp3")));
    const auto silent = m_service->openElement(audioFixture(QStringLiteral("tone880.mp3")));
    QCOMPARE(m_service->play(first.handle, &recorder), AudioResult::Ok);
    QCOMPARE(m_service->play(second.handle, &recorder), AudioResult::Ok);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.notices.size(), std::size_t(2), kLossTimeout);
    QTest::qWait(200); // nothing more comes
    QCOMPARE(recorder.notices.size(), std::size_t(2));
    std::vector<ClipHandle> ended;
    for (const auto& notice : recorder.notices) {
        QCOMPARE(notice.result, AudioResult::OutputUnavailable);
        QCOMPARE(notice.thread, QThread::currentThread());
        ended.push_back(notice.handle);
    }
    std::sort(ended.begin(), ended.end());
    QCOMPARE(ended, (std::vector<ClipHandle>{first.handle, second.handle}));
    // The clips stay open; closing them, and the one that never sounded, works as ever.
    for (const ClipHandle clip : {first.handle, second.handle, silent.handle})
        QCOMPARE(m_service->close(clip), AudioResult::Ok);
}

void TestOutputLost::lostOutput_stillGoneAtAnotherPlayersPlay_clipStillEnds()
{
    useOutput(QStringLiteral("/dev/full"));
    auto splash = std::make_unique<ClipPlayer>(*m_service);
    auto primer = std::make_unique<ClipPlayer>(*m_service);
    splash->playClip(audioFixture(QStringLiteral("twotone.mp3")));
    QTest::qWait(100);
    // The other player finds the output gone and cannot open it again.
    useOutput(path(QStringLiteral("no such folder/output.raw")));
    primer->playClip(audioFixture(QStringLiteral("tone440.mp3")));
    QCOMPARE(primer->lastResult(), AudioResult::OutputUnavailable);
    QTRY_COMPARE_WITH_TIMEOUT(splash->state(), ClipPlayer::State::Ready, kLossTimeout);
    QCOMPARE(splash->lastCompletion(), AudioResult::OutputUnavailable);
    QCOMPARE(primer->state(), ClipPlayer::State::Ready);
}

QTEST_GUILESS_MAIN(TestOutputLost)
#include "test_outputlost.moc"
