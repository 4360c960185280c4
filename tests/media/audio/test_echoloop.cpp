// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audiotest.h"
#include "media/audio/clipplayer.h"
#include "media/audio/echoloop.h"
#include "scriptedmicrophone.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

using namespace saboq;
using namespace saboq::test;

namespace {

constexpr int kRate = 44100;

// A second and a half of a quiet room with a 220 Hz voice from 0.4 to 0.8 s.
CapturedSound recordedVoice()
{
    CapturedSound sound{std::vector<float>(std::size_t(kRate * 1.5)), kRate};
    for (std::size_t i = std::size_t(kRate * 0.4); i < std::size_t(kRate * 0.8); ++i)
        sound.samples[i] = 0.3f * float(std::sin(2.0 * std::numbers::pi * 220.0 * double(i) / kRate));
    return sound;
}

} // namespace

// The loop of press, hold and release on one item, over a scripted microphone and the real
// clips: what it records, what it plays and in which order, and what ends it.
class TestEchoLoop final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void release_playsTheTrimmedVoiceThenTheItem();
    void notANumber_isPlayedAsSilence();
    void drop_endsTheLoopAndTheItemDoesNotFollow_data();
    void drop_endsTheLoopAndTheItemDoesNotFollow();
    void press_stopsWhatSounds();
    void noMicrophone_pressChangesNothing();
    void lostMicrophone_endsTheRecording();
    void silence_playsTheItemAlone();
    void longestRecording_endsWhileHeld();

private:
    // The loop's item clip played through the player, as the primer screen plays it.
    void teacherPlays(const QString& clip);

    std::unique_ptr<SdlAudioService> m_real;
    std::unique_ptr<ScriptedMicrophone> m_microphone;
    std::unique_ptr<ClipPlayer> m_player;
    std::unique_ptr<EchoLoop> m_loop;
    QStringList m_events; // "recording", "recorded", "teacher CLIP"
};

void TestEchoLoop::init()
{
    m_real = std::make_unique<SdlAudioService>();
    m_microphone = std::make_unique<ScriptedMicrophone>(*m_real);
    m_microphone->next = recordedVoice();
    m_player = std::make_unique<ClipPlayer>(*m_microphone);
    m_loop = std::make_unique<EchoLoop>(*m_microphone, *m_player);
    m_events.clear();
    m_loop->onRecording = [this](bool on) { m_events << (on ? "recording" : "recorded"); };
    m_loop->onTeacher = [this](const QString& clip) { teacherPlays(clip); };
}

void TestEchoLoop::cleanup()
{
    m_loop.reset();
    m_player.reset();
    m_microphone.reset();
    m_real.reset();
}

void TestEchoLoop::teacherPlays(const QString& clip)
{
    m_events << QStringLiteral("teacher %1").arg(QFileInfo(clip).fileName());
    m_player->playClip(clip);
}

void TestEchoLoop::release_playsTheTrimmedVoiceThenTheItem()
{
    QVERIFY(m_loop->press(audioFixture("tone440.mp3")));
    QCOMPARE(m_loop->state(), EchoLoop::State::Recording);
    QCOMPARE(m_events, QStringList{"recording"});
    m_loop->release();
    QCOMPARE(m_loop->state(), EchoLoop::State::PlayingVoice);
    QCOMPARE(m_events, (QStringList{"recording", "recorded"}));
    // 0.4 s of voice out of the 1.5 s recorded, give or take the trim's margins.
    const auto voice = m_loop->voice();
    const auto length = m_microphone->status(voice, AudioService::StatusItem::Length);
    QVERIFY2(length >= 400 && length <= 500, qPrintable(QString::number(length)));
    QCOMPARE(m_player->state(), ClipPlayer::State::Closed);

    QTRY_COMPARE_WITH_TIMEOUT(m_loop->state(), EchoLoop::State::Idle, 3000);
    QCOMPARE(m_events, (QStringList{"recording", "recorded", "teacher tone440.mp3"}));
    QCOMPARE(m_player->state(), ClipPlayer::State::Sounding);
    // The recording is gone once played.
    QCOMPARE(m_microphone->close(voice), AudioResult::InvalidHandle);
    QCOMPARE(m_loop->voice(), ClipHandle(0));
}

// A microphone that delivers a sample that is no number within the voice: the voice is still
// found, and what reaches the loudspeaker is all numbers.
void TestEchoLoop::notANumber_isPlayedAsSilence()
{
    const std::size_t voiceAt = std::size_t(kRate * 0.6);
    m_microphone->next.samples[voiceAt] = std::numeric_limits<float>::quiet_NaN();
    m_microphone->next.samples[voiceAt + 7] = std::numeric_limits<float>::infinity();
    m_microphone->next.samples[voiceAt + 9] = -std::numeric_limits<float>::infinity();
    QVERIFY(m_loop->press(audioFixture("tone440.mp3")));
    m_loop->release();
    QCOMPARE(m_loop->state(), EchoLoop::State::PlayingVoice);
    const std::vector<float>& played = m_microphone->played.samples;
    QVERIFY(!played.empty());
    QVERIFY(std::all_of(played.begin(), played.end(), [](float s) { return std::isfinite(s); }));
}

void TestEchoLoop::drop_endsTheLoopAndTheItemDoesNotFollow_data()
{
    QTest::addColumn<bool>("released"); // dropped while the voice plays, else while recording

    QTest::newRow("while recording") << false;
    QTest::newRow("while the voice plays") << true;
}

void TestEchoLoop::drop_endsTheLoopAndTheItemDoesNotFollow()
{
    QFETCH(bool, released);
    QVERIFY(m_loop->press(audioFixture("tone440.mp3")));
    if (released)
        m_loop->release();
    const auto voice = m_loop->voice();
    m_loop->drop();
    QCOMPARE(m_loop->state(), EchoLoop::State::Idle);
    QVERIFY(!m_microphone->recording);
    if (released)
        QCOMPARE(m_microphone->close(voice), AudioResult::InvalidHandle);
    m_loop->release(); // the button comes up after the left click
    QTest::qWait(700);
    QCOMPARE(m_events, (QStringList{"recording", "recorded"}));
    QCOMPARE(m_player->state(), ClipPlayer::State::Closed);
}

void TestEchoLoop::press_stopsWhatSounds()
{
    m_player->playClip(audioFixture("twotone.mp3"));
    QCOMPARE(m_player->state(), ClipPlayer::State::Sounding);
    QVERIFY(m_loop->press(audioFixture("tone440.mp3")));
    QCOMPARE(m_player->state(), ClipPlayer::State::Closed);

    m_loop->release();
    const auto firstVoice = m_loop->voice();
    QVERIFY(m_loop->press(audioFixture("tone880.mp3")));
    QCOMPARE(m_microphone->close(firstVoice), AudioResult::InvalidHandle);
    QCOMPARE(m_loop->state(), EchoLoop::State::Recording);
    QCOMPARE(m_microphone->recordings, 2);
    m_loop->release();
    QTRY_COMPARE_WITH_TIMEOUT(m_loop->state(), EchoLoop::State::Idle, 3000);
    QCOMPARE(m_events.filter("teacher"), QStringList{"teacher tone880.mp3"});
}

void TestEchoLoop::noMicrophone_pressChangesNothing()
{
    m_microphone->present = false;
    m_player->playClip(audioFixture("twotone.mp3"));
    QVERIFY(!m_loop->press(audioFixture("tone440.mp3")));
    QCOMPARE(m_loop->state(), EchoLoop::State::Idle);
    QCOMPARE(m_player->state(), ClipPlayer::State::Sounding);
    m_loop->release();
    QTest::qWait(200);
    QVERIFY(m_events.isEmpty());
}

void TestEchoLoop::lostMicrophone_endsTheRecording()
{
    QVERIFY(m_loop->press(audioFixture("tone440.mp3")));
    m_microphone->lost = true;
    QTRY_COMPARE_WITH_TIMEOUT(m_loop->state(), EchoLoop::State::Idle, 1000);
    QCOMPARE(m_events, (QStringList{"recording", "recorded"}));
    m_loop->release();
    QTest::qWait(200);
    QCOMPARE(m_events.size(), 2);
    QCOMPARE(m_loop->voice(), ClipHandle(0));

    // Plugged in again: the next press records.
    QVERIFY(m_loop->press(audioFixture("tone440.mp3")));
    m_loop->release();
    QCOMPARE(m_loop->state(), EchoLoop::State::PlayingVoice);
}

void TestEchoLoop::silence_playsTheItemAlone()
{
    m_microphone->next = CapturedSound{std::vector<float>(kRate), kRate};
    QVERIFY(m_loop->press(audioFixture("tone440.mp3")));
    m_loop->release();
    QCOMPARE(m_loop->state(), EchoLoop::State::Idle);
    QCOMPARE(m_loop->voice(), ClipHandle(0));
    QCOMPARE(m_events, (QStringList{"recording", "recorded", "teacher tone440.mp3"}));
}

void TestEchoLoop::longestRecording_endsWhileHeld()
{
    QVERIFY(m_loop->press(audioFixture("tone440.mp3")));
    QTest::qWait(EchoLoop::kLongestRecordingMs - 300);
    QCOMPARE(m_loop->state(), EchoLoop::State::Recording);
    QTRY_COMPARE_WITH_TIMEOUT(m_loop->state(), EchoLoop::State::PlayingVoice, 1000);
    m_loop->release(); // the button, still held, comes up: nothing more
    QCOMPARE(m_loop->state(), EchoLoop::State::PlayingVoice);
}

QTEST_GUILESS_MAIN(TestEchoLoop)
#include "test_echoloop.moc"
