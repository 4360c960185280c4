// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audiotest.h"
#include "media/audio/sdlaudioservice.h"

#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <unistd.h>

using namespace saboq;
using saboq::test::audioFixture;
using saboq::test::CompletionRecorder;

// The service on a machine without sound output (an SDL driver that does not exist).
class TestAudioNoOutput final : public QObject
{
    Q_OBJECT

private slots:
    void play_isRefusedQuietlyAndTriedAgain();
    void capture_isRefused();
};

void TestAudioNoOutput::play_isRefusedQuietlyAndTriedAgain()
{
    SdlAudioService service;
    CompletionRecorder recorder;
    // Opening succeeds without an output, so the refusal below comes from play and not from a bad
    // clip.
    const auto opened = service.openElement(audioFixture(QStringLiteral("tone440.mp3")));
    QCOMPARE(opened.error, AudioResult::Ok);

    QTemporaryFile errors;
    QVERIFY(errors.open());
    // Text buffered before this point belongs to the real stderr, so it is flushed before the
    // descriptor is swapped.
    std::fflush(stderr);
    const int savedError = ::dup(STDERR_FILENO);
    ::dup2(errors.handle(), STDERR_FILENO);
    const auto first = service.play(opened.handle, &recorder);
    const auto second = service.play(opened.handle, &recorder);
    // Flushed while the descriptor still leads to the temporary file, so that text from the two
    // play calls does not spill onto the restored stderr.
    std::fflush(stderr);
    ::dup2(savedError, STDERR_FILENO);
    ::close(savedError);

    // The results are checked only now because a failing QCOMPARE returns at once, which would
    // leave stderr redirected for the tests that follow.
    QCOMPARE(first, AudioResult::OutputUnavailable);
    QCOMPARE(second, AudioResult::OutputUnavailable);
    QCOMPARE(errors.readAll(), QByteArray());
    QVERIFY(!service.outputFormat());
    // The refused plays leave the handle usable: it stands at position 0 and can still be rewound
    // and closed.
    QCOMPARE(service.status(opened.handle, AudioService::StatusItem::Position), 0);
    QCOMPARE(service.seekToStart(opened.handle), AudioResult::Ok);
    QCOMPARE(service.close(opened.handle), AudioResult::Ok);
    // Lets a queued completion arrive before the recorder is found empty.
    QCoreApplication::processEvents();
    QVERIFY(recorder.notices.empty());
}

void TestAudioNoOutput::capture_isRefused()
{
    SdlAudioService service;
    QCOMPARE(service.startCapture(), AudioResult::NoCapture);
    QVERIFY(!service.captureLost());
    CapturedSound sound;
    // Stopping a capture that never began gives the same refusal and leaves the caller's sound
    // empty.
    QCOMPARE(service.stopCapture(sound), AudioResult::NoCapture);
    QVERIFY(sound.samples.empty());
    QCOMPARE(service.startCapture(), AudioResult::NoCapture);
}

QTEST_GUILESS_MAIN(TestAudioNoOutput)
#include "test_audionooutput.moc"
