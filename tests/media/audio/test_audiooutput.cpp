// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audiotest.h"
#include "media/audio/sdlaudioservice.h"

#include <QTemporaryDir>
#include <QTest>

using namespace saboq;
using namespace saboq::test;

// What the mixer really sent to the output, recorded by SDL's disk driver at real-time pace.
class TestAudioOutput final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void play_recordsTheClipsTone_data();
    void play_recordsTheClipsTone();
    void twoClips_soundTogether();
    void close_cutsTheClipOffAtOnce();
    void seekToStart_playsAgainFromTheBeginning_data();
    void seekToStart_playsAgainFromTheBeginning();

private:
    // Ends the service, which closes the output file, and reads what was recorded.
    Recording finish();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SdlAudioService> m_service;
    CompletionRecorder m_recorder;
};

// Each test and each data row gets its own folder and service. The path is put in the environment
// before the service exists, so SDL's disk driver finds it whenever the output is opened. The
// recorder is a member that outlives a row, so its old notices are cleared.
void TestAudioOutput::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_dir->filePath(QStringLiteral("output.raw"))));
    m_service = std::make_unique<SdlAudioService>();
    m_recorder.notices.clear();
}

// The service goes first, so the output file is closed before its folder is deleted. After
// finish() the service pointer is already null and the reset does nothing.
void TestAudioOutput::cleanup()
{
    m_service.reset();
    m_dir.reset();
}

// The format has to be asked for before the service is destroyed, and the file read after.
// Handles, mixStart and mixedFrames are out of reach from then on, so tests fetch their frame
// numbers before calling this.
Recording TestAudioOutput::finish()
{
    const auto format = m_service->outputFormat();
    m_service.reset();
    return readRecording(m_dir->filePath(QStringLiteral("output.raw")), format);
}

// Each row names the other clip's tone as the one that must be absent, so playing the wrong clip
// fails both level checks.
void TestAudioOutput::play_recordsTheClipsTone_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<double>("otherFrequency");

    QTest::newRow("22050 Hz mono") << "tone440.mp3" << 440.0 << 880.0;
    QTest::newRow("44100 Hz stereo") << "tone880.mp3" << 880.0 << 440.0;
}

void TestAudioOutput::play_recordsTheClipsTone()
{
    QFETCH(QString, clip);
    QFETCH(double, frequency);
    QFETCH(double, otherFrequency);
    const auto handle = m_service->openElement(audioFixture(clip)).handle;
    QCOMPARE(m_service->play(handle, &m_recorder), AudioResult::Ok);
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder.notices.size(), std::size_t(1), 3000);
    const auto start = m_service->mixStart(handle);
    QVERIFY(start.has_value());
    // Mixing goes on past the completion notice because the last check reads up to 0.62 s after
    // the clip's start, beyond its half second.
    playFor(*m_service, 150);

    const Recording out = finish();
    QVERIFY(out.rate > 0);
    // Times are seconds from the frame where the mixer began the clip, not from the start of the
    // recording. tone(0.05, 0.4, hz) measures 0.05 s to 0.45 s, clear of both ends of the
    // half-second clip.
    const auto tone = [&](double from, double seconds, double hz) {
        return out.level(start->frame + out.frames(from), out.frames(seconds), hz);
    };
    QVERIFY2(tone(0.05, 0.4, frequency) > kPresent, "the clip's tone");
    QVERIFY2(tone(0.05, 0.4, otherFrequency) < kAbsent, "a tone the clip does not have");
    // Nothing before the clip starts, nothing after its half second.
    QVERIFY(out.peak(start->frame - out.frames(0.03), out.frames(0.03)) < 1e-4);
    QVERIFY(out.peak(start->frame + out.frames(0.52), out.frames(0.1)) < 1e-3);
}

void TestAudioOutput::twoClips_soundTogether()
{
    const auto low = m_service->openElement(audioFixture(QStringLiteral("tone440.mp3"))).handle;
    const auto high = m_service->openElement(audioFixture(QStringLiteral("tone880.mp3"))).handle;
    QCOMPARE(m_service->play(low, &m_recorder), AudioResult::Ok);
    playFor(*m_service, 100);
    QCOMPARE(m_service->play(high, &m_recorder), AudioResult::Ok);
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder.notices.size(), std::size_t(2), 3000);
    const auto lowStart = m_service->mixStart(low);
    const auto highStart = m_service->mixStart(high);
    QVERIFY(lowStart && highStart && highStart->frame > lowStart->frame);

    const Recording out = finish();
    // The stretch where both clips sound runs from 0.05 s after the second start to 0.45 s after
    // the first. With starts 0.1 s apart that is 0.15 s to 0.45 s, or 0.3 s of sound. The check
    // below fails the test if the starts lie 0.2 s or more apart, before a short or negative
    // stretch is measured.
    const auto overlap = highStart->frame + out.frames(0.05);
    const auto overlapFrames = lowStart->frame + out.frames(0.45) - overlap;
    QVERIFY(overlapFrames > out.frames(0.2));
    QVERIFY2(out.level(overlap, overlapFrames, 440.0) > kPresent, "the first clip");
    QVERIFY2(out.level(overlap, overlapFrames, 880.0) > kPresent, "the second clip");
}

void TestAudioOutput::close_cutsTheClipOffAtOnce()
{
    const auto handle = m_service->openElement(audioFixture(QStringLiteral("twotone.mp3"))).handle;
    QCOMPARE(m_service->play(handle, &m_recorder), AudioResult::Ok);
    playFor(*m_service, 300);
    // The frame counter is read on both sides of close, since the mixer may advance during the
    // call. Sound is measured only up to the first reading and silence only from the second, so
    // the frames between them decide nothing.
    const auto beforeClose = m_service->mixedFrames();
    QCOMPARE(m_service->close(handle), AudioResult::Ok);
    const auto afterClose = m_service->mixedFrames();
    // Keeps the output running so that the recording holds the 0.15 s of silence checked after the
    // close.
    playFor(*m_service, 200);

    const Recording out = finish();
    QVERIFY2(out.level(beforeClose - out.frames(0.1), out.frames(0.1), 600.0) > kPresent, "sounding");
    QVERIFY2(out.peak(afterClose, out.frames(0.15)) < 1e-4, "silent once close returned");
    // A clip closed before its end reports no completion.
    QVERIFY(m_recorder.notices.empty());
}

void TestAudioOutput::seekToStart_playsAgainFromTheBeginning_data()
{
    QTest::addColumn<bool>("waitForEnd");
    QTest::addColumn<double>("frequencyBefore"); // 0: silence

    // The clip is 600 Hz for its first second, then 1000 Hz.
    QTest::newRow("while sounding") << false << 1000.0;
    QTest::newRow("after its end") << true << 0.0;
}

void TestAudioOutput::seekToStart_playsAgainFromTheBeginning()
{
    QFETCH(bool, waitForEnd);
    QFETCH(double, frequencyBefore);
    const auto handle = m_service->openElement(audioFixture(QStringLiteral("twotone.mp3"))).handle;
    QCOMPARE(m_service->play(handle, &m_recorder), AudioResult::Ok);
    if (waitForEnd) {
        QTRY_COMPARE_WITH_TIMEOUT(m_recorder.notices.size(), std::size_t(1), 4000);
        // Leaves more silence after the clip's end than the 0.15 s measured before the restart.
        playFor(*m_service, 200);
    } else {
        // Position 1300 is well past the change of tone at one second, so the 0.15 s measured
        // before the restart lies wholly in the 1000 Hz half.
        QTRY_VERIFY_WITH_TIMEOUT(m_service->status(handle, AudioService::StatusItem::Position) > 1300, 3000);
    }
    QCOMPARE(m_service->seekToStart(handle), AudioResult::Ok);
    QCOMPARE(m_service->play(handle, &m_recorder), AudioResult::Ok);
    // The start frame may not be known as soon as play returns, so it is waited for before being
    // read.
    QTRY_VERIFY(m_service->mixStart(handle).has_value());
    const auto restart = m_service->mixStart(handle)->frame;
    playFor(*m_service, 300);

    const Recording out = finish();
    const auto before = restart - out.frames(0.15);
    if (frequencyBefore > 0)
        QVERIFY2(out.level(before, out.frames(0.15), frequencyBefore) > kPresent, "the second half");
    else
        QVERIFY2(out.peak(before, out.frames(0.15)) < 1e-4, "silence after the end");
    // The window runs from 0.02 s to 0.22 s after the restart, inside the clip's 600 Hz second.
    // Playback resumed from the old position would show 1000 Hz here instead.
    const auto after = restart + out.frames(0.02);
    QVERIFY2(out.level(after, out.frames(0.2), 600.0) > kPresent, "the first half again");
    QVERIFY2(out.level(after, out.frames(0.2), 1000.0) < kAbsent, "not the second half");
}

QTEST_GUILESS_MAIN(TestAudioOutput)
#include "test_audiooutput.moc"
