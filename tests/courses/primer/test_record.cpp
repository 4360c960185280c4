// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audiotest.h"
#include "courses/primer/hotspotlayer.h"
#include "courses/primer/primerscreen.h"
#include "courses/primer/recordingframe.h"
#include "media/audio/clipplayer.h"
#include "media/audio/echoloop.h"
#include "media/pictureview/pictureview.h"
#include "primerdata/pagecatalogue.h"
#include "shell/flatbutton.h"
#include "shell/panel.h"
#include "testprogram.h"

#include <QImage>
#include <QTest>
#include <cmath>
#include <numbers>

using namespace saboq;
using namespace saboq::test;

namespace {

// The microphone file has no header, so nothing in it states this rate. init() lays out one float
// per frame at 44100 frames a second, and the tone keeps its pitch and length if it is read back
// the same way.
constexpr int kMicrophoneRate = 44100;
constexpr double kVoiceHz = 1500.0;
// In file time the voice runs from 0.3 s to 0.9 s. The holds in the tests are chosen against that
// span: 1200 ms takes in the whole voice and some silence after it, 600 ms about half of it.
constexpr double kVoiceFrom = 0.3;
constexpr double kVoiceSeconds = 0.6;

// Page 01.1's hotspots 1 and 2 (list positions) play 01.1/04 and 01.1/05.
const QString kFirstClip = QStringLiteral("Muallim(sound)\\01.1\\01.04.mp3");
const QString kSecondClip = QStringLiteral("Muallim(sound)\\01.1\\01.05.mp3");

} // namespace

// The learner holds the right button on a hotspot of the primer and hears themselves, then the
// hotspot's clip. SDL's disk driver is the microphone (a file with a voice in it) and the speaker.
class TestRecord final : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this before each test function and again for each data row, so no row sees the
    // screens, clips or output file of the one before.
    void init();
    void cleanup();

    void rightHold_framesTheItemThenPlaysTheVoiceThenItsClip();
    void leftClick_endsTheLoopAndPlaysItsOwnClip_data();
    void leftClick_endsTheLoopAndPlaysItsOwnClip();
    void leftButton_worksWhileTheRightIsHeld_data();
    void leftButton_worksWhileTheRightIsHeld();
    void loudspeaker_recordsToo();
    void noMicrophone_showsNothingAndLeftStillPlays();

private:
    // Needs a live m_program. finish() destroys it, so nothing that goes through primer() may be
    // called after finish().
    TForm3& primer() const { return m_program->screen<TForm3>("Form3"); }
    // The primer on page 01.1 (or another lesson), entered from the menu.
    void enterLesson(int lesson = 1);
    void pressRight(int position);
    void releaseRight();
    // A mouse event at a point of a widget, sent to the screen's window as the display sends it:
    // the toolkit finds the widget, and keeps the mouse where a button went down while it is held.
    void throughWindow(QTest::MouseAction action, Qt::MouseButton button, QWidget* widget, QPoint point);
    bool frameShown() const { return primer().recordingFrame().isVisible(); }
    Recording finish();

    std::unique_ptr<ContentFolder> m_content;
    std::unique_ptr<Program> m_program;
    // Lies inside the content folder, so it can be read until cleanup() drops m_content.
    QString m_output;
};

void TestRecord::init()
{
    // The folder has to be filled before the program is created, because start-up already opens
    // the preset clip from it.
    m_content = std::make_unique<ContentFolder>();
    m_content->put("Basm.mp3", "audio/tone880.mp3");
    m_content->put(TForm3::kPresetClip, "audio/tone440.mp3");
    // The two hotspot clips get different tones, and neither is the 1500 Hz of the voice. The
    // frequency found in the output therefore tells which sound was playing.
    m_content->put(kFirstClip, "audio/tone880.mp3");
    m_content->put(kSecondClip, "audio/tone440.mp3");
    // These are the lessons the tests open. A tiny white picture is enough, since the tests look
    // at hotspots, panels and the frame and not at the page's contents.
    for (int lesson : {1, 2, 62}) {
        QImage page(43, 27, QImage::Format_RGB32);
        page.fill(Qt::white);
        const QString path = m_content->nativePath(PageCatalogue::pageOfLesson(lesson).picturePath);
        QDir().mkpath(QFileInfo(path).path());
        QVERIFY(page.save(path, "JPEG"));
    }
    // A quiet room, then a voice (a steady 1500 Hz tone), then the room again.
    std::vector<float> samples(std::size_t(kMicrophoneRate * 4));
    // The vector starts out as zeros, so just the voice is written: from sample 13230 (44100 x
    // 0.3) to about 39690 (44100 x 0.9) of 176400. The four seconds outlast the longest hold, 1.2
    // s.
    for (std::size_t i = std::size_t(kMicrophoneRate * kVoiceFrom);
         i < std::size_t(kMicrophoneRate * (kVoiceFrom + kVoiceSeconds)); ++i)
        samples[i] = 0.4f * float(std::sin(2.0 * std::numbers::pi * kVoiceHz * double(i) / kMicrophoneRate));
    QFile microphone(m_content->nativePath("microphone.raw"));
    QVERIFY(microphone.open(QIODevice::WriteOnly));
    microphone.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * sizeof(float)));
    // Closing flushes the buffered samples to disk before SDL opens the file by name.
    microphone.close();
    m_output = m_content->nativePath("output.raw");
    // Both names must be set before the program opens its audio output. The no-microphone test
    // changes the input name after start-up and expects that to count at the next press.
    qputenv("SDL_DISKAUDIOFILEIN", QFile::encodeName(microphone.fileName()));
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_output));
    m_program = std::make_unique<Program>();
    m_program->create();
}

void TestRecord::cleanup()
{
    // The program goes before the folder because its audio output is a file in there. After
    // finish() the pointer is already null and this reset does nothing.
    m_program.reset();
    m_content.reset();
}

void TestRecord::enterLesson(int lesson)
{
    Screen& menu = m_program->screen("Form2");
    m_program->shell.showScreen(menu);
    click(menu.findChild<QWidget*>("SpeedButton2"));
    // The window state is cleared before the size is set, as a maximised or full-screen window
    // would not keep the small geometry.
    primer().setWindowState(Qt::WindowNoState);
    primer().setGeometry(QRect(0, 0, 734, 467));
    // Lesson buttons carry two-digit numbers: lesson 1 gives B01, lesson 62 gives B62.
    click(primer().findChild<QWidget*>(QStringLiteral("B%1").arg(lesson, 2, 10, QLatin1Char('0'))));
    // A failed check returns from this helper alone. The calling test is marked as failed but
    // still runs on.
    QTRY_VERIFY(primer().pagePanel(lesson).isVisible());
}

void TestRecord::pressRight(int position)
{
    // Works on lesson 1's layer, so enterLesson() must have opened that page. The event goes
    // straight to the layer, without the window's own choice of a receiver; throughWindow() is for
    // tests where that choice matters.
    auto& layer = primer().hotspots(1);
    QTest::mousePress(&layer, Qt::RightButton, {}, layer.placedRegion(position).center());
}

void TestRecord::releaseRight()
{
    // Releases over the first hotspot whatever was pressed, which suits the callers because they
    // press position 1.
    auto& layer = primer().hotspots(1);
    QTest::mouseRelease(&layer, Qt::RightButton, {}, layer.placedRegion(1).center());
}

void TestRecord::throughWindow(QTest::MouseAction action, Qt::MouseButton button, QWidget* widget,
                               QPoint point)
{
    // The window handle exists once the primer has been shown, so enterLesson() comes first. mapTo
    // turns the widget's own point into the window's coordinates, which the event needs.
    QTest::mouseEvent(action, primer().windowHandle(), button, {}, widget->mapTo(&primer(), point));
}

Recording TestRecord::finish()
{
    // The format is asked for while the audio object still exists. Destroying the program then
    // ends the writing, so the file is complete when it is read.
    const auto format = m_program->audio.outputFormat();
    m_program.reset();
    return readRecording(m_output, format);
}

void TestRecord::rightHold_framesTheItemThenPlaysTheVoiceThenItsClip()
{
    enterLesson();
    pressRight(1);
    QVERIFY(frameShown());
    QCOMPARE(primer().recordingFrame().parentWidget(), &primer().pagePanel(1));
    QCOMPARE(primer().recordingFrame().item(), primer().hotspots(1).placedRegion(1));
    // The panel is grabbed with its children, and the pixel one below the middle of the frame's
    // top edge is taken as a sample of the frame's line.
    const QImage shown = primer().pagePanel(1).grab().toImage();
    const QRect framed = primer().recordingFrame().geometry();
    QCOMPARE(shown.pixelColor(framed.center().x(), framed.top() + 1), RecordingFrame::kRecordingColour);
    QCOMPARE(primer().player().state(), ClipPlayer::State::Closed); // the preset clip, silenced

    // Long enough for the 0.3 s of quiet, the 0.6 s of voice and about 0.3 s of room after it, so
    // that trimming at both ends has something to cut.
    QTest::qWait(1200);
    releaseRight();
    QVERIFY(!frameShown());
    QCOMPARE(primer().echo().state(), EchoLoop::State::PlayingVoice);
    // The handle is kept now, because the loop moves on to the clip by itself once the voice is
    // over.
    const ClipHandle voice = primer().echo().voice();
    // mixStart() has no value until the mixer has taken up the clip, hence the wait before it is
    // dereferenced.
    QTRY_VERIFY(m_program->audio.mixStart(voice).has_value());
    const auto voiceStart = *m_program->audio.mixStart(voice);
    QTRY_COMPARE_WITH_TIMEOUT(primer().player().state(), ClipPlayer::State::Sounding, 3000);
    QCOMPARE(primer().player().fileName(), kFirstClip);
    QTRY_VERIFY(m_program->audio.mixStart(primer().player().openClip()).has_value());
    const auto teacherStart = *m_program->audio.mixStart(primer().player().openClip());
    // The clip is measured from 0.05 s to 0.35 s after its start, so at least that much of it must
    // reach the output file before the program ends.
    playFor(m_program->audio, 600);
    QVERIFY(m_program->errors.messages().isEmpty());

    const Recording out = finish();
    // The clip starts when the voice ends, so the distance between the two starts is the length of
    // the voice as played. It must lie between 0.55 s and 0.75 s; an untrimmed hold would give
    // about 1.2 s.
    const auto voiceFrames = teacherStart.frame - voiceStart.frame;
    // Trimmed to the voice: neither the quiet before it nor the rest of the hold.
    QVERIFY2(voiceFrames >= out.frames(kVoiceSeconds - 0.05) &&
                 voiceFrames <= out.frames(kVoiceSeconds + 0.15),
             qPrintable(QStringLiteral("%1 s of voice").arg(double(voiceFrames) / out.rate)));
    // The window runs from 0.05 s to 0.45 s after the start, well inside the 0.6 s voice, so that
    // its edges do not blur the level.
    QVERIFY2(out.level(voiceStart.frame + out.frames(0.05), out.frames(0.4), kVoiceHz) > kPresent,
             "the voice");
    // The clip's tone must be absent here and the voice's tone absent below, which shows that the
    // two follow each other and do not overlap.
    QVERIFY(out.level(voiceStart.frame + out.frames(0.05), out.frames(0.4), 880.0) < kAbsent);
    QVERIFY2(out.level(teacherStart.frame + out.frames(0.05), out.frames(0.3), 880.0) > kPresent,
             "then the clip");
    QVERIFY(out.level(teacherStart.frame + out.frames(0.05), out.frames(0.3), kVoiceHz) < kAbsent);
}

void TestRecord::leftClick_endsTheLoopAndPlaysItsOwnClip_data()
{
    QTest::addColumn<bool>("released"); // the click comes while the voice plays, else while recording

    QTest::newRow("while recording") << false;
    QTest::newRow("while the voice plays") << true;
}

void TestRecord::leftClick_endsTheLoopAndPlaysItsOwnClip()
{
    QFETCH(bool, released);
    enterLesson();
    pressRight(1);
    // By 1000 ms the voice, which ends at 0.9 s in the file, has been recorded, so the released
    // row has something to play.
    QTest::qWait(1000);
    if (released) {
        releaseRight();
        QCOMPARE(primer().echo().state(), EchoLoop::State::PlayingVoice);
    }
    auto& layer = primer().hotspots(1);
    QTest::mouseClick(&layer, Qt::LeftButton, {}, layer.placedRegion(2).center());
    QVERIFY(!frameShown());
    QCOMPARE(primer().echo().state(), EchoLoop::State::Idle);
    QCOMPARE(primer().player().fileName(), kSecondClip);
    QCOMPARE(primer().player().state(), ClipPlayer::State::Sounding);
    // In the row that clicks while recording, the right button is still down. Letting it go now
    // must not start the voice or the first clip.
    if (!released)
        releaseRight();
    // Longer than the 0.6 s voice, so a loop that had survived the click would have reached its
    // own clip by now and changed the file name.
    QTest::qWait(1000);
    QCOMPARE(primer().player().fileName(), kSecondClip); // the right button's item never follows
    QVERIFY(m_program->errors.messages().isEmpty());
}

void TestRecord::leftButton_worksWhileTheRightIsHeld_data()
{
    QTest::addColumn<int>("lesson");     // 1: the right button is held on a hotspot, 62: on a loudspeaker
    QTest::addColumn<QString>("target"); // what the left button clicks; empty: a bare spot of the screen

    QTest::newRow("another page") << 1 << "B02";
    QTest::newRow("back to the menu") << 1 << "Qaytish";
    QTest::newRow("a bare spot") << 1 << "";
    QTest::newRow("another page, from a loudspeaker") << 62 << "B02";
}

void TestRecord::leftButton_worksWhileTheRightIsHeld()
{
    QFETCH(int, lesson);
    QFETCH(QString, target);
    enterLesson(lesson);
    // The right button is held on the layer's first hotspot, unless the lesson is 62, where a
    // loudspeaker button takes its place.
    QWidget* holder = &primer().hotspots(lesson);
    QPoint held = primer().hotspots(lesson).placedRegion(1).center();
    if (lesson == 62) {
        holder = primer().findChild<FlatButton*>(
            QStringLiteral("SpeedButton%1").arg(TForm3::kFirstLoudspeakerNumber));
        held = holder->rect().center();
    }
    // Sent through the window because the toolkit ties the mouse to the widget where a button went
    // down. A left click sent directly to its target would miss that effect.
    throughWindow(QTest::MousePress, Qt::RightButton, holder, held);
    QVERIFY(frameShown());
    QTest::qWait(600);
    QWidget* clicked = target.isEmpty() ? &primer() : primer().findChild<QWidget*>(target);
    throughWindow(QTest::MouseClick, Qt::LeftButton, clicked,
                  target.isEmpty() ? QPoint(3, 3) : clicked->rect().center());
    QVERIFY(!frameShown());
    QCOMPARE(primer().echo().state(), EchoLoop::State::Idle);
    // The bare-spot row matches neither branch: there the click has just to end the recording.
    if (target == u"Qaytish")
        QCOMPARE(m_program->visibleScreens(), QStringList{QStringLiteral("Form2")});
    else if (target == u"B02")
        QVERIFY(primer().pagePanel(2).isVisible());
    // The late release goes to the widget that was held, although its page or the whole screen may
    // be hidden by now. It must not bring the loop back.
    throughWindow(QTest::MouseRelease, Qt::RightButton, holder, held);
    QTest::qWait(1000);
    QCOMPARE(primer().echo().state(), EchoLoop::State::Idle);
    // Recording closed the preset clip, and no other clip may have been opened since.
    QCOMPARE(primer().player().state(), ClipPlayer::State::Closed);
    QVERIFY(m_program->errors.messages().isEmpty());
}

void TestRecord::loudspeaker_recordsToo()
{
    enterLesson(62);
    auto* speaker =
        primer().findChild<FlatButton*>(QStringLiteral("SpeedButton%1").arg(TForm3::kFirstLoudspeakerNumber));
    QTest::mousePress(speaker, Qt::RightButton, {}, speaker->rect().center());
    QVERIFY(frameShown());
    QCOMPARE(primer().recordingFrame().parentWidget(), &primer().pagePanel(62));
    QCOMPARE(primer().recordingFrame().item(), speaker->geometry());
    // Holding the right button records, but must not make the loudspeaker look or act pressed as
    // the left button does.
    QVERIFY(!speaker->isHeld());
    // Covers the voice from 0.3 s to about 0.8 s, so the release finds something to play.
    QTest::qWait(800);
    QTest::mouseRelease(speaker, Qt::RightButton, {}, speaker->rect().center());
    QVERIFY(!frameShown());
    QCOMPARE(primer().echo().state(), EchoLoop::State::PlayingVoice);
}

void TestRecord::noMicrophone_showsNothingAndLeftStillPlays()
{
    // No file of this name is ever made, so opening the microphone fails at the press.
    qputenv("SDL_DISKAUDIOFILEIN", QFile::encodeName(m_content->nativePath("no-microphone.raw")));
    enterLesson();
    pressRight(1);
    QVERIFY(!frameShown());
    QCOMPARE(primer().echo().state(), EchoLoop::State::Idle);
    // Ready here, against Closed when recording works: the preset clip is given up just when a
    // recording really begins.
    QCOMPARE(primer().player().state(), ClipPlayer::State::Ready); // the preset clip, untouched
    releaseRight();
    auto& layer = primer().hotspots(1);
    QTest::mouseClick(&layer, Qt::LeftButton, {}, layer.placedRegion(2).center());
    QCOMPARE(primer().player().fileName(), kSecondClip);
    QCOMPARE(primer().player().state(), ClipPlayer::State::Sounding);
    pressRight(1); // and again: still nothing, and the clip sounds on
    QVERIFY(!frameShown());
    QCOMPARE(primer().player().state(), ClipPlayer::State::Sounding);
    QVERIFY(m_program->errors.messages().isEmpty());
}

// The Q_OBJECT class is defined in a .cpp, so the code moc generates for it has to be included at
// the end.
QTEST_MAIN(TestRecord)
#include "test_record.moc"
