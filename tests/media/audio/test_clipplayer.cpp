// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audiotest.h"
#include "faultyaudio.h"
#include "media/audio/clipplayer.h"
#include "media/error.h"

#include <QTemporaryDir>
#include <QTest>

using namespace saboq;
using namespace saboq::test;

// The clip player on the real audio service, with SDL's disk driver recording what sounded.
// twotone.mp3 is 600 Hz for one second, then 1000 Hz for one; tone440 and tone880 last 0.5 s.
class TestClipPlayer final : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test, so every test has its own output file, and frame numbers count from
    // the start of a new service.
    void init();
    void cleanup();

    void playClip_cutsOffTheClipBeforeIt();
    void playClip_sameClipTwiceRestartsIt();
    void playClip_missingFileKeepsPathAndNextPlayWorks();
    void play_withNothingOpenRaises();
    void play_afterTheEndRewinds();
    void twoPlayers_soundTogether();
    void destroyingPlayers_silencesEverything();
    void close_failureIsRecordedAndClosedAgainBeforeNextOpen();

private:
    // A player on the service; players are destroyed before the service.
    ClipPlayer& newPlayer(AudioService* service = nullptr);
    Recording finish();
    std::int64_t startOf(const ClipPlayer& player);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SdlAudioService> m_service;
    // Wraps *m_service by reference and is used by players in turn, so it must go after the
    // players and before the service. cleanup() keeps that order.
    std::unique_ptr<FaultyAudio> m_failing;
    std::vector<std::unique_ptr<ClipPlayer>> m_players;
};

void TestClipPlayer::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_dir->filePath(QStringLiteral("output.raw"))));
    m_service = std::make_unique<SdlAudioService>();
}

void TestClipPlayer::cleanup()
{
    m_players.clear();
    m_failing.reset();
    m_service.reset();
    m_dir.reset();
}

// Without an argument the player uses the real service. The vector holds pointers, so the returned
// reference stays valid when more players are added, until finish() or cleanup() clears them.
ClipPlayer& TestClipPlayer::newPlayer(AudioService* service)
{
    m_players.push_back(std::make_unique<ClipPlayer>(service ? *service : *m_service));
    return *m_players.back();
}

// Destroys the players before the service they refer to, and the service before its output is
// read. References from newPlayer() are dead after this call, so state() and startOf() must be
// asked before it.
Recording TestClipPlayer::finish()
{
    m_players.clear();
    const auto format = m_service->outputFormat();
    m_service.reset();
    return readRecording(m_dir->filePath(QStringLiteral("output.raw")), format);
}

// Waits until the player's clip has entered the mix and gives the frame where it began, which
// serves as an index into the recording from finish().
std::int64_t TestClipPlayer::startOf(const ClipPlayer& player)
{
    const ClipHandle clip = player.openClip();
    // On failure QTRY_VERIFY does a plain return, which a function with a result cannot contain,
    // hence the lambda. The failure is recorded but the code goes on, so the next line asks again
    // and falls back to 0.
    [&] { QTRY_VERIFY(m_service->mixStart(clip).has_value()); }();
    return m_service->mixStart(clip) ? m_service->mixStart(clip)->frame : 0;
}

void TestClipPlayer::playClip_cutsOffTheClipBeforeIt()
{
    ClipPlayer& player = newPlayer();
    player.playClip(audioFixture("twotone.mp3"));
    const auto first = startOf(player);
    playFor(*m_service, 300);
    player.playClip(audioFixture("tone440.mp3"));
    const auto second = startOf(player);
    QCOMPARE(player.state(), ClipPlayer::State::Sounding);
    // Longer than the 0.5 s clip, so that the whole of it is in the output before finish() stops
    // the service.
    playFor(*m_service, 700);

    const Recording out = finish();
    QVERIFY(out.level(first + out.frames(0.05), out.frames(0.2), 600) > kPresent);
    // Had the first clip gone on, this window would hold its stretch from about 0.32 to 0.72 s,
    // which is still 600 Hz. Silence at that pitch therefore proves the cut.
    QVERIFY2(out.level(second + out.frames(0.02), out.frames(0.4), 600) < kAbsent, "the first clip goes on");
    QVERIFY(out.level(second + out.frames(0.02), out.frames(0.4), 440) > kPresent);
}

void TestClipPlayer::playClip_sameClipTwiceRestartsIt()
{
    ClipPlayer& player = newPlayer();
    player.playClip(audioFixture("twotone.mp3"));
    // The second request comes 0.7 s into the clip, so a clip that merely went on would reach its
    // 1000 Hz half soon after.
    playFor(*m_service, 700);
    player.playClip(audioFixture("twotone.mp3"));
    const auto restart = startOf(player);
    playFor(*m_service, 600);

    const Recording out = finish();
    // Had it gone on, the 1000 Hz half would sound 0.3 s after the second request.
    QVERIFY(out.level(restart + out.frames(0.35), out.frames(0.2), 600) > kPresent);
    // The window covers 0.35 to 0.55 s after the restart. A restarted clip is at 600 Hz there; one
    // that went on would be at about 1.05 to 1.25 s and sound at 1000 Hz.
    QVERIFY(out.level(restart + out.frames(0.35), out.frames(0.2), 1000) < kAbsent);
}

void TestClipPlayer::playClip_missingFileKeepsPathAndNextPlayWorks()
{
    ClipPlayer& player = newPlayer();
    player.playClip(audioFixture("twotone.mp3"));
    playFor(*m_service, 200);
    const QString missing = QStringLiteral("Muallim(sound)\\01.1\\01.99.mp3");
    try {
        player.playClip(missing);
        QFAIL("a missing clip opened");
    } catch (const Error& e) {
        QCOMPARE(e.message(), *m_service->errorText(AudioResult::FileNotFound));
    }
    QCOMPARE(player.state(), ClipPlayer::State::Closed);
    // The path is kept as it was given, backslashes included, even though nothing was opened.
    QCOMPARE(player.fileName(), missing);
    QCOMPARE(player.lastResult(), AudioResult::FileNotFound);
    // The earlier clip was only about 0.2 s into its 2 s, so it would be heard from this frame on
    // if the failed request had not closed it.
    const auto silentFrom = m_service->mixedFrames();
    playFor(*m_service, 200);
    player.playClip(audioFixture("tone880.mp3"));
    const auto next = startOf(player);
    playFor(*m_service, 600);

    const Recording out = finish();
    QVERIFY2(out.peak(silentFrom, next - silentFrom) < 1e-4, "silence after the failed open");
    QVERIFY(out.level(next + out.frames(0.05), out.frames(0.4), 880) > kPresent);
}

void TestClipPlayer::play_withNothingOpenRaises()
{
    ClipPlayer& player = newPlayer();
    try {
        player.play();
        QFAIL("play without a clip");
    } catch (const Error& e) {
        QCOMPARE(e.message(), QStringLiteral("No MCI device open"));
    }
    QCOMPARE(player.state(), ClipPlayer::State::Closed);
}

void TestClipPlayer::play_afterTheEndRewinds()
{
    ClipPlayer& player = newPlayer();
    player.playClip(audioFixture("tone440.mp3"));
    // The player becomes Ready once the clip has ended; the wait runs the event loop meanwhile.
    QTRY_COMPARE_WITH_TIMEOUT(player.state(), ClipPlayer::State::Ready, 3000);
    playFor(*m_service, 100);
    const ClipHandle clip = player.openClip();
    player.play();
    // The same handle shows that the player kept its clip and did not open the file a second time.
    QCOMPARE(player.openClip(), clip);
    const auto again = startOf(player);
    playFor(*m_service, 600);

    const Recording out = finish();
    QVERIFY2(out.level(again + out.frames(0.05), out.frames(0.4), 440) > kPresent, "the clip played again");
}

void TestClipPlayer::twoPlayers_soundTogether()
{
    ClipPlayer& splash = newPlayer();
    ClipPlayer& primer = newPlayer();
    splash.playClip(audioFixture("twotone.mp3"));
    playFor(*m_service, 100);
    primer.playClip(audioFixture("tone440.mp3"));
    // The first clip is about 0.1 s in when the second starts, so the window below covers roughly
    // its 0.15 to 0.55 s. It is at 600 Hz all that time, and both pitches must be found in the
    // same frames.
    const auto both = startOf(primer);
    playFor(*m_service, 600);

    const Recording out = finish();
    QVERIFY(out.level(both + out.frames(0.05), out.frames(0.4), 600) > kPresent);
    QVERIFY(out.level(both + out.frames(0.05), out.frames(0.4), 440) > kPresent);
}

void TestClipPlayer::destroyingPlayers_silencesEverything()
{
    // Held here and not in m_players, so that they can be destroyed in mid-sound while the service
    // runs on.
    auto splash = std::make_unique<ClipPlayer>(*m_service);
    auto primer = std::make_unique<ClipPlayer>(*m_service);
    splash->playClip(audioFixture("twotone.mp3"));
    primer->playClip(audioFixture("twotone.mp3"));
    playFor(*m_service, 300);
    splash.reset();
    primer.reset();
    const auto after = m_service->mixedFrames();
    playFor(*m_service, 300);

    const Recording out = finish();
    // Looks just before the players went, to make sure there was a sound to silence. The clips had
    // about 1.7 s left, so the quiet after that frame cannot be their natural end.
    QVERIFY(out.level(after - out.frames(0.2), out.frames(0.15), 600) > kPresent);
    QVERIFY2(out.peak(after, out.frames(0.25)) < 1e-4, "a sound outlived its player");
}

// Follows a clip whose close is refused. The player keeps it, closes the clip it holds when a new
// one is asked for, and tries any it still owes before opening. closeFailures says how many of the
// next closes are refused, and closed lists those that went through, in order.
void TestClipPlayer::close_failureIsRecordedAndClosedAgainBeforeNextOpen()
{
    m_failing = std::make_unique<FaultyAudio>(*m_service);
    FaultyAudio& service = *m_failing;
    ClipPlayer& player = newPlayer(&service);
    player.playClip(audioFixture("tone440.mp3"));
    const ClipHandle first = player.openClip();
    service.closeFailures = 1;
    player.close();
    QCOMPARE(player.lastResult(), AudioResult::CloseFailed);
    QCOMPARE(player.openClip(), first); // still recorded as open
    // The refusal is used up by the close of the current clip; the second try, just before the
    // open, succeeds and puts first in the list.
    service.closeFailures = 1;
    player.playClip(audioFixture("tone880.mp3"));
    QVERIFY(player.openClip() != first);
    // The clip that could not be closed is closed again before the next open.
    QCOMPARE(service.closed, std::vector<ClipHandle>{first});
    const ClipHandle second = player.openClip();
    // Two refusals use up both tries on second, so the list does not grow, yet the new clip opens
    // all the same.
    service.closeFailures = 2;
    player.playClip(audioFixture("tone880.mp3"));
    // Refused twice: kept, and asked again at the next open, after the clip open then.
    QCOMPARE(service.closed, std::vector<ClipHandle>{first});
    const ClipHandle third = player.openClip();
    player.playClip(audioFixture("tone880.mp3"));
    // With no refusals left, the current clip, third, is closed first and the owed one, second,
    // after it.
    QCOMPARE(service.closed, (std::vector<ClipHandle>{first, third, second}));
}

QTEST_GUILESS_MAIN(TestClipPlayer)
#include "test_clipplayer.moc"
