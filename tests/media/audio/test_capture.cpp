// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audiotest.h"
#include "media/audio/sdlaudioservice.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <numbers>

using namespace saboq;
using namespace saboq::test;

namespace {

// Records from a microphone that is really a file of samples, plays the result back and examines
// the output file the same way. Each test writes the microphone file first, if it wants one, then
// lets the service record for a while in the event loop and measures the level of a known tone in
// chosen stretches of sound. To examine the output the service must be destroyed first, so that
// step comes last. The rate here is that of the microphone file and of the recordings expected
// from it.
constexpr int kRate = 44100;

// Whether the process holds the file open.
bool isOpen(const QString& path)
{
    // The links in /proc name the resolved file, so the path is resolved too; with a symbolic link
    // in the temporary folder's path the two would otherwise never match.
    const QString wanted = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System)) {
        if (fd.symLinkTarget() == wanted)
            return true;
    }
    return false;
}

} // namespace

// Recording through SDL's disk driver, which reads the microphone from SDL_DISKAUDIOFILEIN at
// real-time pace (one float channel at 44.1 kHz, as the service opens it) and writes the output to
// SDL_DISKAUDIOFILE.
class TestCapture final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void microphone_isOpenedAtTheFirstRecordingOnly();
    void recording_takesInTheMicrophoneAndPlaysBack();
    void nextRecording_goesOnWhereTheLastStopped();
    void noMicrophone_isRefusedAndClipsStillPlay();

private:
    // A microphone that hears silence for the first silent seconds, then a tone of the given
    // frequency for a second, then silence.
    void speak(double silent, double frequency);
    Recording finish();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SdlAudioService> m_service;
    CompletionRecorder m_recorder;
    // Only the path is set by init(). The file exists only after speak(), and a test that leaves
    // it out has no microphone.
    QString m_microphone;
};

void TestCapture::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_microphone = m_dir->filePath(QStringLiteral("microphone.raw"));
    // Both variables must be set before the service opens a device, since SDL's driver reads the
    // file names from them.
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_dir->filePath(QStringLiteral("output.raw"))));
    qputenv("SDL_DISKAUDIOFILEIN", QFile::encodeName(m_microphone));
    m_service = std::make_unique<SdlAudioService>();
    // The recorder belongs to the test object and outlives each service, so notices of an earlier
    // test would upset the counts.
    m_recorder.notices.clear();
}

void TestCapture::cleanup()
{
    m_service.reset();
    m_dir.reset();
}

// Writes silent + 3 seconds of samples, which start as zeros, and fills one second with a sine of
// amplitude 0.4. With silent at 0.2 the file has about 141120 samples and the tone runs from about
// 8820 to 52920. Call it before the first startCapture(), which needs the file to be there.
void TestCapture::speak(double silent, double frequency)
{
    std::vector<float> samples(std::size_t((silent + 3.0) * kRate));
    for (std::size_t i = std::size_t(silent * kRate); i < std::size_t((silent + 1.0) * kRate); ++i)
        samples[i] = 0.4f * float(std::sin(2.0 * std::numbers::pi * frequency * double(i) / kRate));
    QFile file(m_microphone);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * sizeof(float)));
}

// Takes the format while the service still exists, then destroys the service so that the output
// file is finished before it is read. m_service is null afterwards: anything wanted from it, such
// as mixStart(), must be fetched before.
Recording TestCapture::finish()
{
    const auto format = m_service->outputFormat();
    m_service.reset();
    return readRecording(m_dir->filePath(QStringLiteral("output.raw")), format);
}

void TestCapture::microphone_isOpenedAtTheFirstRecordingOnly()
{
    speak(0.2, 1000.0);
    m_service->startSoundSystemAhead();
    const auto clip = m_service->openElement(audioFixture(QStringLiteral("tone440.mp3"))).handle;
    QCOMPARE(m_service->play(clip, &m_recorder), AudioResult::Ok);
    playFor(*m_service, 100);
    // The sound system is running and a clip sounds by now, so it is neither of these that opens
    // the microphone.
    QVERIFY(!isOpen(m_microphone));
    QCOMPARE(m_service->startCapture(), AudioResult::Ok);
    QVERIFY(isOpen(m_microphone));
    CapturedSound sound;
    QCOMPARE(m_service->stopCapture(sound), AudioResult::Ok);
    QVERIFY2(isOpen(m_microphone), "stays ready between recordings");
}

void TestCapture::recording_takesInTheMicrophoneAndPlaysBack()
{
    speak(0.2, 1000.0);
    QCOMPARE(m_service->startCapture(), AudioResult::Ok);
    QTest::qWait(800);
    QVERIFY(!m_service->captureLost());
    CapturedSound sound;
    QCOMPARE(m_service->stopCapture(sound), AudioResult::Ok);
    QCOMPARE(sound.rate, kRate);
    // Copies the samples, because openSound() below takes the sound by move.
    Recording heard{sound.samples, sound.rate};
    QVERIFY2(heard.samples.size() >= std::size_t(kRate * 0.5),
             qPrintable(QString::number(heard.samples.size())));
    // The microphone is silent for 0.2 s and the tone lasts until 1.2 s. The two windows, up to
    // 0.15 s and from 0.25 to 0.45 s, keep 0.05 s clear of the tone's start.
    QVERIFY(heard.peak(0, heard.frames(0.15)) < 1e-4);
    QVERIFY(heard.level(heard.frames(0.25), heard.frames(0.2), 1000.0) > kPresent);

    const auto opened = m_service->openSound(std::move(sound));
    QCOMPARE(opened.error, AudioResult::Ok);
    QCOMPARE(m_service->play(opened.handle, &m_recorder), AudioResult::Ok);
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder.notices.size(), std::size_t(1), 5000);
    QCOMPARE(m_recorder.notices.front().result, AudioResult::Ok);
    const auto start = m_service->mixStart(opened.handle);
    QVERIFY(start.has_value());
    const Recording out = finish();
    // The recording keeps its silent lead, so the tone is looked for 0.25 s after the clip's first
    // frame in the output, as in the recording itself. The check at 440 Hz shows that the level
    // comes from this tone and not from noise at large.
    QVERIFY2(out.level(start->frame + out.frames(0.25), out.frames(0.2), 1000.0) > kPresent, "played back");
    QVERIFY(out.level(start->frame + out.frames(0.25), out.frames(0.2), 440.0) < kAbsent);
}

void TestCapture::nextRecording_goesOnWhereTheLastStopped()
{
    speak(0.0, 1000.0);
    CapturedSound first;
    QCOMPARE(m_service->startCapture(), AudioResult::Ok);
    QTest::qWait(300);
    QCOMPARE(m_service->stopCapture(first), AudioResult::Ok);
    QTest::qWait(300); // idle: the microphone takes nothing in meanwhile
    CapturedSound second;
    QCOMPARE(m_service->startCapture(), AudioResult::Ok);
    QTest::qWait(300);
    QCOMPARE(m_service->stopCapture(second), AudioResult::Ok);
    // The file's tone lasts one second: both recordings fall within it, and neither holds the other.
    Recording heard{second.samples, second.rate};
    // A wait of 300 ms gives some 13230 samples; 8820 are asked for, which still covers the 0.15 s
    // window below.
    QVERIFY(heard.samples.size() > std::size_t(kRate * 0.2));
    QVERIFY(heard.level(0, heard.frames(0.15), 1000.0) > kPresent);
    QVERIFY(first.samples.size() + second.samples.size() < std::size_t(kRate * 1.0));
}

void TestCapture::noMicrophone_isRefusedAndClipsStillPlay()
{
    // No file to read: the disk driver cannot open its capture device.
    QCOMPARE(m_service->startCapture(), AudioResult::NoCapture);
    CapturedSound sound;
    QCOMPARE(m_service->stopCapture(sound), AudioResult::NoCapture);
    const auto clip = m_service->openElement(audioFixture(QStringLiteral("tone440.mp3"))).handle;
    QCOMPARE(m_service->play(clip, &m_recorder), AudioResult::Ok);
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder.notices.size(), std::size_t(1), 3000);
    // Asked again after a clip has played through: the output works, and the missing microphone is
    // still refused.
    QCOMPARE(m_service->startCapture(), AudioResult::NoCapture);
}

QTEST_GUILESS_MAIN(TestCapture)
#include "test_capture.moc"
