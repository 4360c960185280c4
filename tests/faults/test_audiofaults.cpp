// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audiotest.h"
#include "courses/primer/hotspotlayer.h"
#include "courses/primer/primerscreen.h"
#include "faultyaudio.h"
#include "media/audio/clipplayer.h"
#include "primerdata/pagecatalogue.h"
#include "shell/panel.h"
#include "testprogram.h"

#include <QImage>
#include <QTest>
#include <csignal>

using namespace saboq;
using namespace saboq::test;

namespace {

constexpr int kLossTimeout = 3000; // ms; twotone.mp3 would sound for 2 s

// The disk driver looks the variable up when it opens a device, so a new path counts from the next
// opening on; a device already open goes on writing where it did.
void useOutput(const QString& path)
{
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(path));
}

// Where to click a hotspot of a page so that it, and no hotspot above it, takes the click.
struct Spot
{
    // In the coordinates of the page's hotspot layer, which is the widget that clickSpot clicks.
    QPoint point;
    QString clip; // content path
};

} // namespace

// Faults of the sound platform as the learner meets them on the primer screen, with the real
// widgets and the real audio service on SDL's disk driver.
class TestAudioFaults final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void outputLost_clipEndsAndThePrimerGoesOn();
    void failingClose_silencesTheClipAndClosesItAgain_data();
    void failingClose_silencesTheClipAndClosesItAgain();

private:
    // Shows page 1 of the primer at its design size, entered from the menu, with clips for three
    // of its hotspots: twotone.mp3 (600 Hz, then 1000 Hz; 2 s), tone440.mp3, tone880.mp3.
    void enterPageOne(Shell& shell);
    TForm3& primer(Shell& shell) const { return static_cast<TForm3&>(shell.screen("Form3")); }
    void clickSpot(Shell& shell, int spot);

    // Holds the recording and the pipe of one test; removed with its contents in cleanup.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ContentFolder> m_content;
    // Filled by enterPageOne in the order of its fixtures: 0 is twotone, 1 is tone440, 2 is
    // tone880. The tests rely on these places when they measure a frequency.
    std::vector<Spot> m_spots;
};

void TestAudioFaults::initTestCase()
{
    // A write to a pipe with no reader raises SIGPIPE, which would end the process.
    std::signal(SIGPIPE, SIG_IGN);
}

// Gives each test a fresh folder and content, with the output path set before the test creates its
// program.
void TestAudioFaults::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    useOutput(m_dir->filePath(QStringLiteral("output.raw")));
    m_content = std::make_unique<ContentFolder>();
    m_content->put("Basm.mp3", "audio/tone880.mp3");
    m_content->put(TForm3::kPresetClip, "audio/tone440.mp3");
    QImage page(43, 27, QImage::Format_RGB32);
    page.fill(Qt::gray);
    const QString picture = m_content->nativePath(PageCatalogue::pageOfLesson(1).picturePath);
    // QImage::save creates no folders, so the picture's folder must exist first.
    QDir().mkpath(QFileInfo(picture).path());
    QVERIFY(page.save(picture, "JPEG"));
}

// The spots must go, because enterPageOne picks its fixture by their number: three left over would
// make it reach past the end of its list. The program is local to each test and so has ended
// before the content is removed.
void TestAudioFaults::cleanup()
{
    m_spots.clear();
    m_content.reset();
    m_dir.reset();
}

// Goes the learner's way to page 1, then looks for three hotspots that a click at their centre
// really reaches and puts a test tone in place of the clip of each.
void TestAudioFaults::enterPageOne(Shell& shell)
{
    Screen& menu = shell.screen("Form2");
    shell.showScreen(menu);
    click(menu.findChild<QWidget*>("SpeedButton2"));
    TForm3& screen = primer(shell);
    // A maximised or full-screen state would compete with the geometry set next, so it is cleared
    // first.
    screen.setWindowState(Qt::WindowNoState);
    screen.setGeometry(QRect(QPoint(), screen.designSize()));
    QCoreApplication::processEvents();
    click(screen.findChild<QWidget*>("B01"));
    QVERIFY(screen.pagePanel(1).isVisible());

    const HotspotLayer& layer = screen.hotspots(1);
    const char* fixtures[] = {"audio/twotone.mp3", "audio/tone440.mp3", "audio/tone880.mp3"};
    for (const Hotspot& hotspot : layer.hotspots()) {
        const QString clip = PageCatalogue::clipPath(hotspot.clip);
        const QPoint point = layer.placedRegion(hotspot.position).center();
        const bool taken =
            std::any_of(m_spots.begin(), m_spots.end(), [&](const Spot& s) { return s.clip == clip; });
        // Passes over a clip that already has its tone, since a second one would replace it, a
        // hotspot whose centre belongs to another one lying above it, and the preset clip, which
        // init has already supplied.
        if (taken || layer.hotspotAt(point) != hotspot.position || clip == TForm3::kPresetClip)
            continue;
        // The number of spots found so far is the index of the next fixture, so the clip is put
        // before the spot is added.
        m_content->put(clip, fixtures[m_spots.size()]);
        m_spots.push_back({point, clip});
        if (m_spots.size() == std::size(fixtures))
            break;
    }
    QCOMPARE(m_spots.size(), std::size(fixtures));
}

// Checks only that the player took the clip, not that it sounds, because one test clicks while the
// output cannot be opened.
void TestAudioFaults::clickSpot(Shell& shell, int spot)
{
    QTest::mouseClick(&primer(shell).hotspots(1), Qt::LeftButton, {}, m_spots.at(spot).point);
    QCOMPARE(primer(shell).player().fileName(), m_spots.at(spot).clip);
}

// Takes the output through three states in one run of the program: a pipe whose reader leaves
// during the clip, a path that cannot be opened, and an ordinary file. One spot is clicked in
// each.
void TestAudioFaults::outputLost_clipEndsAndThePrimerGoesOn()
{
    // Made before the program opens its output, because opening a pipe for writing waits or fails
    // while nobody reads it.
    PipeListener listener(m_dir->filePath(QStringLiteral("output.pipe")));
    QVERIFY(listener.listening());
    useOutput(m_dir->filePath(QStringLiteral("output.pipe")));
    auto program = std::make_unique<Program>();
    program->create();
    Shell& shell = program->shell;
    enterPageOne(shell);
    ClipPlayer& player = primer(shell).player();

    clickSpot(shell, 0);
    QCOMPARE(player.state(), ClipPlayer::State::Sounding);
    const auto format = program->audio.outputFormat();
    QVERIFY(format.has_value());
    // A quarter second in bytes: at 44100 Hz in stereo, 11025 frames * 2 channels * 4 bytes =
    // 88200. Once that much has come through, the clip is well under way when the reader leaves.
    const std::size_t quarterSecond = std::size_t(format->rate) / 4 * format->channels * sizeof(float);
    QTRY_VERIFY_WITH_TIMEOUT(listener.received() >= quarterSecond, kLossTimeout);
    listener.leave();

    // The clip ends where the output went; nothing is shown, the page stays.
    QTRY_COMPARE_WITH_TIMEOUT(player.state(), ClipPlayer::State::Ready, kLossTimeout);
    // The wait is longer than the 2 s clip, so the state alone does not tell a lost output from a
    // clip played to its end; the completion result does.
    QCOMPARE(player.lastCompletion(), AudioResult::OutputUnavailable);
    QCOMPARE(program->visibleScreens(), QStringList{"Form3"});
    QVERIFY(primer(shell).pagePanel(1).isVisible());

    // Still no output: the next hotspot opens its clip, whose play is refused without a word.
    useOutput(m_dir->filePath(QStringLiteral("no such folder/output.raw")));
    clickSpot(shell, 1);
    QCOMPARE(player.state(), ClipPlayer::State::Ready);
    QCOMPARE(player.lastResult(), AudioResult::OutputUnavailable);

    // The output is back: the next hotspot is heard, and the screen works as before.
    useOutput(m_dir->filePath(QStringLiteral("output.raw")));
    clickSpot(shell, 2);
    QCOMPARE(player.state(), ClipPlayer::State::Sounding);
    const ClipHandle back = player.openClip();
    // The start is known only once the mixer has taken up the clip, hence the wait before the
    // frame is read.
    QTRY_VERIFY(program->audio.mixStart(back).has_value());
    const auto start = program->audio.mixStart(back)->frame;
    // The measurement below covers 0.05 s to 0.45 s after the start, so the clip must sound at
    // least that long before the screen is left.
    QTest::qWait(600);
    click(primer(shell).findChild<QWidget*>("Qaytish"));
    QCOMPARE(program->visibleScreens(), QStringList{"Form2"});
    QVERIFY(program->errors.messages().isEmpty());

    // The format is needed to read the recording, and the audio service that knows it goes with
    // the program on the next line.
    const auto outputFormat = program->audio.outputFormat();
    program.reset();
    const Recording out = readRecording(m_dir->filePath(QStringLiteral("output.raw")), outputFormat);
    // 880 Hz is the tone of spot 2. The first 0.05 s are left out, so the edge at the clip's start
    // does not count.
    QVERIFY2(out.level(start + out.frames(0.05), out.frames(0.4), 880) > kPresent, "the clip was heard");
}

// The lists are the requests expected at the audio service, with letters for clip handles. With
// one failure, the second try succeeds within the same click. With two, A stays unclosed through
// the second click, and the third click closes it after B and before C opens.
void TestAudioFaults::failingClose_silencesTheClipAndClosesItAgain_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<bool>("failedCloseSilences");
    QTest::addColumn<QStringList>("atSecondClick"); // A: the first hotspot's clip, B: the second's
    QTest::addColumn<QStringList>("atThirdClick");  // C: the third's
    QTest::newRow("fails once, leaving the clip sounding")
        << 1 << false << QStringList{"close A failed", "close A", "open B", "play B"}
        << QStringList{"close B", "open C", "play C"};
    QTest::newRow("fails twice, the clip silenced")
        << 2 << true << QStringList{"close A failed", "close A failed", "open B", "play B"}
        << QStringList{"close B", "close A", "open C", "play C"};
}

// Plays the first spot, makes the next closes fail, then clicks the second and third spots and
// compares the requests after each click. The recording then shows whether the first clip was
// still heard under the second.
void TestAudioFaults::failingClose_silencesTheClipAndClosesItAgain()
{
    QFETCH(int, failures);
    QFETCH(bool, failedCloseSilences);
    QFETCH(QStringList, atSecondClick);
    QFETCH(QStringList, atThirdClick);
    auto program = std::make_unique<Program>(ProgramAudio::Faulty);
    program->create();
    Shell& shell = program->shell;
    FaultyAudio& audio = program->faultyAudio;
    enterPageOne(shell);
    ClipPlayer& player = primer(shell).player();

    clickSpot(shell, 0);
    const ClipHandle a = player.openClip();
    QTest::qWait(300);
    // Set only now, so that entering the page and playing the first clip run without faults.
    // Clearing the requests leaves just those of the coming click.
    audio.closeFailures = failures;
    audio.failedCloseSilences = failedCloseSilences;
    audio.requests.clear();
    clickSpot(shell, 1);
    const ClipHandle b = player.openClip();
    // Puts the handles of this run in place of the letters. Only capitals are replaced, so the
    // words of the requests, all in lower case, stay as they are.
    const auto named = [&](QStringList requests, ClipHandle c) {
        for (QString& r : requests)
            r.replace(u'A', QString::number(a))
                .replace(u'B', QString::number(b))
                .replace(u'C', QString::number(c));
        return requests;
    };
    // The third clip has no handle yet; 0 serves, as no row names C at the second click.
    QCOMPARE(audio.requests, named(atSecondClick, 0));
    QCOMPARE(player.state(), ClipPlayer::State::Sounding);
    QTRY_VERIFY(program->audio.mixStart(b).has_value());
    const auto start = program->audio.mixStart(b)->frame;
    // Long enough for the stretch measured below, which ends 0.32 s after the second clip's start.
    QTest::qWait(400);

    audio.requests.clear();
    clickSpot(shell, 2);
    QCOMPARE(audio.requests, named(atThirdClick, player.openClip()));
    QVERIFY(audio.held.empty());
    QVERIFY(program->errors.messages().isEmpty());

    const auto format = program->audio.outputFormat();
    program.reset();
    const Recording out = readRecording(m_dir->filePath(QStringLiteral("output.raw")), format);
    // 440 Hz is the second spot's tone and 600 Hz the opening tone of the first. The second must
    // be heard alone, even in the row where the first failed close leaves its clip sounding.
    QVERIFY(out.level(start + out.frames(0.02), out.frames(0.3), 440) > kPresent);
    QVERIFY2(out.level(start + out.frames(0.02), out.frames(0.3), 600) < kAbsent,
             "two clips sounded together");
}

QTEST_MAIN(TestAudioFaults)
#include "test_audiofaults.moc"
