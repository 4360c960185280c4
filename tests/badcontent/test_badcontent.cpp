// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "badcontent.h"
#include "courses/primer/hotspotlayer.h"
#include "courses/primer/primerscreen.h"
#include "media/audio/clipplayer.h"
#include "media/error.h"
#include "media/pictureview/pictureview.h"
#include "primerdata/pagecatalogue.h"
#include "primerdata/readingorder.h"
#include "shell/panel.h"
#include "shell/splash.h"

#include <QApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

using namespace saboq;
using namespace saboq::test;

namespace {

// Damages one content file at a time and checks, through the real screens, what the learner then
// sees and hears. The data function crosses the kinds of content with the table of cases, and each
// row runs one cycle: prepare lays out good content, apply spoils one file, act triggers its use,
// and verifyFailure or verifyWorks judges the result. Then repair puts good bytes back, act runs
// again and verifyGoodAgain checks the recovery. The steps share the content folder and the
// running program held in the members, so their order matters. The preset clip differs from the
// rest: it is read while the program is being created, so act builds a new program for it.
enum class Kind
{
    OpeningClip, // "Basm.mp3", played when the splash is activated
    PagePicture, // the picture of lesson 1, read by its lesson button
    HotspotClip, // the clip of page 01.1's first hotspot in reading order
    PresetClip,  // the primer's preset clip, opened while the screens are created
};

// What the learner gets from the bad content.
enum class Expect
{
    // The data function makes no row for this value, so it never reaches the checks.
    NotApplicable,
    Works, // no message: the clip plays, the picture shows, start-up goes on
    FileNotFound,
    CannotRead,
    NotMp3,
    NoSuchFile,
    IsDirectory,
    PermissionDenied,
    JpegEmpty,
    JpegNoSoi,
    JpegTooBig,
    PipeNotAFile,
    DeviceLinkNotAFile,
    LinkToNothing,
};

struct CaseRow
{
    BadCase bad;
    Expect clip;
    Expect picture;
};

// One row per case; the three clip kinds share the clip column.
const CaseRow kCases[] = {
    {BadCase::Missing, Expect::FileNotFound, Expect::NoSuchFile},
    {BadCase::UpperCaseName, Expect::Works, Expect::Works}, // found whatever its letter case
    {BadCase::Folder, Expect::CannotRead, Expect::IsDirectory},
    {BadCase::Unreadable, Expect::CannotRead, Expect::PermissionDenied},
    {BadCase::ClosedFolder, Expect::CannotRead, Expect::PermissionDenied},
    {BadCase::Empty, Expect::NotMp3, Expect::JpegEmpty},
    {BadCase::Truncated, Expect::Works, Expect::Works},
    {BadCase::Text, Expect::NotMp3, Expect::JpegNoSoi},
    {BadCase::OtherFormat, Expect::NotMp3, Expect::JpegNoSoi},
    {BadCase::HugeHeader, Expect::Works, Expect::JpegTooBig},
    {BadCase::GarbageTail, Expect::Works, Expect::Works},
    {BadCase::Tiny, Expect::Works, Expect::Works},
    {BadCase::Long, Expect::Works, Expect::NotApplicable},
    {BadCase::ReadOnlyFolder, Expect::Works, Expect::Works},
    {BadCase::OtherDirectory, Expect::FileNotFound, Expect::NoSuchFile},
    {BadCase::NamedPipe, Expect::CannotRead, Expect::PipeNotAFile},
    {BadCase::DevZeroLink, Expect::CannotRead, Expect::DeviceLinkNotAFile},
    {BadCase::DanglingLink, Expect::CannotRead, Expect::LinkToNothing},
};

// The name becomes part of the row's tag. A row rerun as nobody is picked, and its result line
// found, by that tag, so the names must stay distinct.
const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::OpeningClip:
        return "opening clip";
    case Kind::PagePicture:
        return "page picture";
    case Kind::HotspotClip:
        return "hotspot clip";
    case Kind::PresetClip:
        return "preset clip";
    }
    return "?";
}

// Backslashes are kept because the player's fileName() is compared with this text as it stands;
// absolute() turns them into slashes for messages.
const QString kHotspotClip = QStringLiteral("Muallim(sound)\\01.1\\01.01.mp3");
// Unlike the red of the damaged picture and the grey of undecoded parts, so a pixel tells which
// picture is showing.
const QColor kGoodPageColour = Qt::green;

// The one source of each kind's path: apply, repair and the checks all ask here, so they agree on
// which file is spoiled.
QString contentPath(Kind kind)
{
    switch (kind) {
    case Kind::OpeningClip:
        return QStringLiteral("Basm.mp3");
    case Kind::PagePicture:
        return PageCatalogue::pageOfLesson(1).picturePath;
    case Kind::HotspotClip:
        return kHotspotClip;
    case Kind::PresetClip:
        return TForm3::kPresetClip;
    }
    return {};
}

// verifyGoodAgain relies on the 43 x 27 size and on the colour at (20, 13), close to the centre;
// change them together.
QByteArray goodBytes(Kind kind)
{
    return kind == Kind::PagePicture ? jpegBytes(filledPicture({43, 27}, kGoodPageColour))
                                     : fixtureBytes("audio/tone440.mp3");
}

// JPEG is lossy, so each channel may be off by the tolerance: against grey 128, anything from 104
// to 152 passes.
bool near(QColor actual, QColor expected, int tolerance = 24)
{
    return qAbs(actual.red() - expected.red()) <= tolerance &&
           qAbs(actual.green() - expected.green()) <= tolerance &&
           qAbs(actual.blue() - expected.blue()) <= tolerance;
}

QByteArray describe(QColor c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue()).toUtf8();
}

} // namespace

// Makes the enumerations usable as columns for addColumn and QFETCH. The macro specialises a
// template of the global namespace, so it stands outside the unnamed one.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(BadCase)
Q_DECLARE_METATYPE(Expect)

// Every kind of bad content the primer, the splash and start-up read, through the real loaders and
// the real screens: what the learner is told, what stays on screen, and that the next click on good
// content works.
class TestBadContent final : public QObject
{
    Q_OBJECT

private slots:
    void badContent_isReportedAndTheNextGoodClickWorks_data();
    void badContent_isReportedAndTheNextGoodClickWorks();

private:
    void prepare(Kind kind);
    void apply(BadCase bad, Kind kind);
    void repair(BadCase bad, Kind kind);
    // What a click (or the splash's activation, or start-up) does with the kind's content; the
    // error of a failed start-up lands in m_startupFailure.
    void act(Kind kind, bool again);
    QString expectedMessage(Expect expect, Kind kind) const;
    void verifyFailure(Kind kind, const QString& message);
    void verifyWorks(Kind kind, BadCase bad);
    void verifyPlayback(ClipPlayer& player, BadCase bad);
    void verifyReadOnlyItsStart(ClipPlayer& player);
    void verifyGoodAgain(Kind kind, qsizetype reportedBefore);

    // Looked up at each call, since act replaces the whole program for the preset clip and a
    // stored reference would dangle.
    TForm1& splash() const { return m_program->screen<TForm1>("Form1"); }
    TForm3& primer() const { return m_program->screen<TForm3>("Form3"); }
    ClipPlayer& player(Kind kind) const
    {
        return kind == Kind::OpeningClip ? splash().player() : primer().player();
    }
    // Uses the current folder at the time of the call. In the OtherDirectory case that is the
    // other folder, which is where the program looked, so the expected message must be built
    // before repair changes back.
    QString absolute(const QString& path) const
    {
        return QDir::currentPath() + u'/' + QString(path).replace(u'\\', u'/');
    }

    std::unique_ptr<ContentFolder> m_content;
    // Filled by apply for OtherDirectory only; it has to outlive act, because the process's
    // current folder lies in it.
    std::unique_ptr<QTemporaryDir> m_elsewhere;
    std::unique_ptr<Program> m_program;
    // A copy that outlives the catch block. It is a plain Error whatever type was thrown, so only
    // the base's data can be checked.
    std::optional<Error> m_startupFailure;
    // Top-level widgets counted just before create(), so that verifyFailure can tell whether a
    // failed start-up left any behind.
    qsizetype m_windowsBefore = 0;
};

void TestBadContent::badContent_isReportedAndTheNextGoodClickWorks_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<BadCase>("bad");
    QTest::addColumn<Expect>("expect");
    for (const Kind kind : {Kind::OpeningClip, Kind::PagePicture, Kind::HotspotClip, Kind::PresetClip}) {
        for (const CaseRow& row : kCases) {
            // Four kinds times 18 cases makes 72 pairs; the ten-minute clip has no picture
            // counterpart, which leaves 71 rows.
            const Expect expect = kind == Kind::PagePicture ? row.picture : row.clip;
            if (expect != Expect::NotApplicable)
                QTest::addRow("%s, %s", kindName(kind), caseName(row.bad)) << kind << row.bad << expect;
        }
    }
}

void TestBadContent::badContent_isReportedAndTheNextGoodClickWorks()
{
    QFETCH(Kind, kind);
    QFETCH(BadCase, bad);
    QFETCH(Expect, expect);
    // Must come before the content folder is made: the child builds its own as nobody, and there
    // geteuid() is no longer 0, so it runs the row instead of starting another child.
    if (needsUnprivilegedUser(bad) && ::geteuid() == 0)
        return rerunAsNobody();

    m_content = std::make_unique<ContentFolder>();
    // Runs on every way out, including the early return of a failed QVERIFY. The program goes
    // first, so that nothing still uses the files; access is restored next, since a closed or
    // read-only folder could not be emptied, and this needs m_content to be alive.
    const auto cleanup = qScopeGuard([this] {
        m_program.reset();
        m_startupFailure.reset();
        restoreAccess(m_content->path());
        m_content.reset();
        m_elsewhere.reset();
    });
    prepare(kind);
    // The file the case leaves in place; a closed folder hides it, so it is taken before.
    const QString path = m_content->nativePath(contentPath(kind));
    FileId badFile = fileId(path);
    apply(bad, kind);
    // A failed QVERIFY inside a helper returns only from that helper, so the test asks after such
    // steps whether to go on.
    if (QTest::currentTestFailed())
        return;
    // Some cases put a new inode at the path, such as a folder or a pipe, so the identity is taken
    // again. With no file there it is invalid, and descriptorOffsets then returns an empty list.
    if (bad != BadCase::ClosedFolder)
        badFile = fileId(path);
    act(kind, false);

    if (expect == Expect::Works) {
        verifyWorks(kind, bad);
        if (QTest::currentTestFailed())
            return;
    } else {
        verifyFailure(kind, expectedMessage(expect, kind));
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(descriptorOffsets(badFile).isEmpty(), "the bad file stays open");
    }

    // The list still holds the bad click's message, so the count is taken before the good click,
    // which must not add to it.
    const qsizetype reported = m_program ? m_program->errors.messages().size() : 0;
    repair(bad, kind);
    if (QTest::currentTestFailed())
        return;
    act(kind, true);
    verifyGoodAgain(kind, reported);
    // repair renames a new file into place, so badFile still means the old one; here the cases
    // that worked are checked too, whose file was rightly open until now.
    QVERIFY2(descriptorOffsets(badFile).isEmpty(), "the bad file stays open after the next click");
}

// All four contents start out good, so whatever goes wrong later comes from the one file that
// apply spoils.
void TestBadContent::prepare(Kind kind)
{
    m_content->put("Basm.mp3", "audio/tone880.mp3");
    m_content->put(TForm3::kPresetClip, "audio/tone440.mp3");
    m_content->put(kHotspotClip, "audio/twotone.mp3");
    QVERIFY(writeBytes(m_content->nativePath(contentPath(Kind::PagePicture)), goodBytes(Kind::PagePicture)));
    // Stops at a different point for each kind, always just before the action under test: here
    // before the program exists, since creating it opens the preset clip.
    if (kind == Kind::PresetClip)
        return;
    m_program = std::make_unique<Program>();
    m_program->create();
    // Showing the splash is what plays the opening clip, so it is left to act.
    if (kind == Kind::OpeningClip)
        return;
    Screen& menu = m_program->screen("Form2");
    m_program->shell.showScreen(menu);
    click(menu.findChild<QWidget*>("SpeedButton2"));
    QCOMPARE(m_program->visibleScreens(), QStringList{"Form3"});
    // A hotspot can be clicked only on an open page, so lesson 1 is opened with its picture still
    // good. For PagePicture that same click is the action under test.
    if (kind == Kind::HotspotClip) {
        click(primer().findChild<QWidget*>("B01"));
        QVERIFY(primer().pagePanel(1).isVisible());
    }
}

void TestBadContent::apply(BadCase bad, Kind kind)
{
    const Medium medium = kind == Kind::PagePicture ? Medium::Picture : Medium::Clip;
    // The title is empty because only documents use it, and no kind here is one.
    applyBadCase(bad, m_content->nativePath(contentPath(kind)), medium, {}, m_content->path(), m_elsewhere);
}

void TestBadContent::repair(BadCase bad, Kind kind)
{
    // Comes first: until the permissions are back, a closed folder cannot be entered nor a
    // read-only one written to.
    restoreAccess(m_content->path());
    QVERIFY(QDir::setCurrent(m_content->path()));
    const QString path = m_content->nativePath(contentPath(kind));
    // Leaves a single file answering to the name in any letter case: BASM.MP3 goes before a new
    // Basm.mp3 is written.
    if (bad == BadCase::UpperCaseName) {
        const QFileInfo info(path);
        QVERIFY(QFile::remove(info.path() + u'/' + info.fileName().toUpper()));
    }
    QVERIFY(replaceWith(path, goodBytes(kind)));
}

void TestBadContent::act(Kind kind, bool again)
{
    switch (kind) {
    case Kind::OpeningClip:
        if (again) {
            // As when the splash becomes the active screen once more.
            m_program->shell.noteActivated(nullptr);
            m_program->shell.noteActivated(&splash());
        } else {
            m_program->shell.showScreen(splash());
        }
        break;
    case Kind::PagePicture:
        click(primer().findChild<QWidget*>("B01"));
        break;
    case Kind::HotspotClip: {
        const HotspotLayer& layer = primer().hotspots(1);
        // Needs page 1 to have at least one hotspot; placedRegion turns its table position into
        // the place on the layer that is clicked.
        const Hotspot first = readingRows(layer.hotspots()).front().front();
        QTest::mouseClick(&primer().hotspots(1), Qt::LeftButton, {},
                          layer.placedRegion(first.position).center());
        break;
    }
    case Kind::PresetClip:
        // Reset explicitly, because plain assignment would build the new program while the old one
        // still lived, and two would exist at once.
        m_program.reset();
        m_startupFailure.reset();
        m_program = std::make_unique<Program>();
        m_windowsBefore = QApplication::topLevelWidgets().size();
        try {
            // When this throws, m_program stays set, so the checks can still ask it for the audio
            // texts, the error list and the visible screens.
            m_program->create();
        } catch (const Error& e) {
            m_startupFailure = e;
        }
        break;
    }
}

QString TestBadContent::expectedMessage(Expect expect, Kind kind) const
{
    // Taken from the audio service itself, so the test pins which result is reported and not its
    // wording. The dereference needs the service to have a text for the code.
    const auto audioText = [this](AudioResult code) {
        return withFullStop(*m_program->audio.errorText(code));
    };
    const auto cannotOpen = [&](const char* reason) {
        return withFullStop(QStringLiteral("Cannot open file \"%1\". %2")
                                .arg(absolute(contentPath(kind)), QLatin1String(reason)));
    };
    // The numbers come from libjpeg's own jerror.h and so follow the library the test is built
    // with.
    const auto jpegError = [](int code) { return QStringLiteral("JPEG error #%1.").arg(code); };
    switch (expect) {
    case Expect::FileNotFound:
        return audioText(AudioResult::FileNotFound);
    case Expect::CannotRead:
        return audioText(AudioResult::CannotRead);
    case Expect::NotMp3:
        return audioText(AudioResult::NotMp3);
    case Expect::NoSuchFile:
        return cannotOpen("No such file or directory");
    case Expect::IsDirectory:
        return cannotOpen("Is a directory");
    case Expect::PermissionDenied:
        return cannotOpen("Permission denied");
    case Expect::PipeNotAFile:
        return cannotOpen("A named pipe (FIFO), not a file");
    case Expect::DeviceLinkNotAFile:
        return cannotOpen("A link to a character device, not a file");
    case Expect::LinkToNothing:
        return cannotOpen("A link to a file that does not exist");
    case Expect::JpegEmpty:
        return jpegError(JERR_INPUT_EMPTY);
    case Expect::JpegNoSoi:
        return jpegError(JERR_NO_SOI);
    case Expect::JpegTooBig:
        // The spoiled header holds the bytes EA 60 for each side, which is 60000, and 60000 x
        // 60000 is 3,600,000,000 pixels.
        return QStringLiteral("The picture is 60000 x 60000 pixels, more than the 100000000 pixels a picture "
                              "may have.");
    case Expect::NotApplicable:
    case Expect::Works:
        break;
    }
    return {};
}

void TestBadContent::verifyFailure(Kind kind, const QString& message)
{
    if (kind == Kind::PresetClip) {
        // The preset clip's failure has no screen to appear on, so it is judged by the error that
        // create() threw and by the text of the start-up box.
        QVERIFY2(m_startupFailure, "start-up went on");
        QCOMPARE(withFullStop(m_startupFailure->message()), message);
        const QString box = startupFailureText(m_startupFailure->kind(), QStringLiteral("Saboq"),
                                               m_startupFailure->codeAddress(), m_startupFailure->message());
        // The address differs from build to build, so only its eight hexadecimal digits are
        // required. The message is escaped because its dots and brackets would otherwise act as
        // pattern signs.
        const QRegularExpression shape(
            QStringLiteral("^Exception ClipError in module Saboq at [0-9A-F]{8}\\.\n") +
            QRegularExpression::escape(message) + QStringLiteral("\n$"));
        QVERIFY2(shape.match(box).hasMatch(), qPrintable(box));
        QVERIFY(m_program->visibleScreens().isEmpty());
        for (const QWidget* window : QApplication::topLevelWidgets())
            QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
        // The screens made before the failure are gone with it.
        QCOMPARE(QApplication::topLevelWidgets().size(), m_windowsBefore);
        return;
    }
    // Compared as a whole list, so a second report of the same trouble fails as well.
    QCOMPARE(m_program->errors.messages(), QStringList{message});
    switch (kind) {
    case Kind::OpeningClip:
        QCOMPARE(m_program->visibleScreens(), QStringList{"Form1"});
        // A failed open leaves the player closed, yet it keeps the name it was given.
        QCOMPARE(splash().player().state(), ClipPlayer::State::Closed);
        QCOMPARE(splash().player().fileName(), QStringLiteral("Basm.mp3"));
        QVERIFY2(splash().timer().isActive(), "the menu would never come");
        break;
    case Kind::PagePicture:
        QCOMPARE(m_program->visibleScreens(), QStringList{"Form3"});
        // The learner stays on the cover: the page must not open without its picture.
        QVERIFY(primer().cover().isVisible());
        QVERIFY(!primer().pagePanel(1).isVisible());
        QVERIFY(!primer().pageView(1).hasPicture());
        break;
    case Kind::HotspotClip:
        QCOMPARE(m_program->visibleScreens(), QStringList{"Form3"});
        QVERIFY(primer().pagePanel(1).isVisible());
        QCOMPARE(primer().player().state(), ClipPlayer::State::Closed);
        QCOMPARE(primer().player().fileName(), kHotspotClip);
        break;
    case Kind::PresetClip:
        break;
    }
}

void TestBadContent::verifyWorks(Kind kind, BadCase bad)
{
    if (kind == Kind::PresetClip) {
        QVERIFY2(!m_startupFailure, qPrintable(m_startupFailure ? m_startupFailure->message() : QString()));
        // Ready and not Sounding, since start-up opens this clip without playing it.
        QCOMPARE(primer().player().state(), ClipPlayer::State::Ready);
        QVERIFY(m_program->audio.status(primer().player().openClip(), AudioService::StatusItem::Length) > 0);
        if (bad == BadCase::Long)
            verifyReadOnlyItsStart(primer().player());
        return;
    }
    // Joined into one string so that a failure prints the unexpected messages.
    QCOMPARE(m_program->errors.messages().join(u'\n'), QString());
    if (kind == Kind::PagePicture) {
        QCOMPARE(m_program->visibleScreens(), QStringList{"Form3"});
        QVERIFY(primer().pagePanel(1).isVisible());
        QVERIFY(!primer().cover().isVisible());
        const QImage picture = primer().pageView(1).picture();
        if (bad == BadCase::Tiny) {
            QCOMPARE(picture.size(), QSize(1, 1));
        } else if (bad == BadCase::Truncated || bad == BadCase::GarbageTail) {
            // What decoded shows; the rest of the picture is grey.
            QCOMPARE(picture.size(), kDamagedPictureSize);
            // Four pixels in from the top and from the bottom (y = 92 of 96): the first lies in
            // the half of the compressed data that was kept, the second in the half that was cut
            // off.
            const QColor top = picture.pixelColor(4, 4);
            const QColor bottom = picture.pixelColor(4, kDamagedPictureSize.height() - 4);
            QVERIFY2(near(top, kDamagedPictureColour), describe(top));
            // Random bytes may decode to any colour, so the bottom is checked only where the data
            // simply end.
            if (bad == BadCase::Truncated)
                QVERIFY2(near(bottom, QColor(128, 128, 128)), describe(bottom));
        } else {
            // Left for the capitals and read-only cases, whose picture is still the good one.
            QVERIFY(near(picture.pixelColor(20, 13), kGoodPageColour));
        }
        return;
    }
    QCOMPARE(m_program->visibleScreens(), QStringList{kind == Kind::OpeningClip ? "Form1" : "Form3"});
    ClipPlayer& clips = player(kind);
    QCOMPARE(clips.fileName(), contentPath(kind));
    // Checked before verifyPlayback, which waits until the clip has ended.
    QCOMPARE(clips.state(), ClipPlayer::State::Sounding);
    verifyPlayback(clips, bad);
}

void TestBadContent::verifyPlayback(ClipPlayer& player, BadCase bad)
{
    SdlAudioService& audio = m_program->audio;
    const ClipHandle clip = player.openClip();
    // Asked anew each time, because the length is an announcement while the clip plays and what
    // was really decoded once it has ended.
    const auto length = [&] { return audio.status(clip, AudioService::StatusItem::Length); };
    const auto position = [&] { return audio.status(clip, AudioService::StatusItem::Position); };
    // The clip's bytes are untouched here, so that it started is enough.
    if (bad == BadCase::ReadOnlyFolder)
        return;
    if (bad == BadCase::Long)
        return verifyReadOnlyItsStart(player);
    if (bad == BadCase::UpperCaseName) {
        // The good clip, under its other name, plays to its end.
        QVERIFY(length() > 0);
        // The wait grows with the clip, with five seconds to spare for a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(player.state(), ClipPlayer::State::Ready, int(length()) + 5000);
        QCOMPARE(position(), length());
        return;
    }
    // The length announced before the end, and the length of what decodes, in milliseconds.
    struct Span
    {
        qint64 announcedAtLeast;
        qint64 lowest;
        qint64 highest;
    };
    // 20 frames x 576 samples x 1000 / 22050 gives 522 ms, so the clip must announce at least 523
    // and end between 512 and 532.
    const qint64 garbageTail = qint64(kGarbageTailFrames) * kSamplesPerRepeatedFrame * 1000 / kRepeatedRate;
    // Tiny is 4 x 576 / 22050, about 104 ms. For the huge header the product starts as qint64
    // because 400 days are 34,560,000,000 ms, more than 32 bits hold.
    const Span span =
        bad == BadCase::Tiny        ? Span{100, 95, 115}
        : bad == BadCase::Truncated ? Span{450, 100, 250} // of 500 ms
        : bad == BadCase::HugeHeader
            ? Span{qint64(400) * 24 * 3600 * 1000, 450, 560}             // about 600 days announced
            : Span{garbageTail + 1, garbageTail - 10, garbageTail + 10}; // the garbage is not played
    // Has to be read before the wait below, since the announced length is replaced by the decoded
    // one.
    QVERIFY2(length() >= span.announcedAtLeast, qPrintable(QString::number(length())));
    QTRY_COMPARE_WITH_TIMEOUT(player.state(), ClipPlayer::State::Ready, 5000);
    QCOMPARE(position(), length());
    QVERIFY2(length() >= span.lowest && length() <= span.highest, qPrintable(QString::number(length())));
}

void TestBadContent::verifyReadOnlyItsStart(ClipPlayer& player)
{
    SdlAudioService& audio = m_program->audio;
    const qint64 length = audio.status(player.openClip(), AudioService::StatusItem::Length);
    // The clip has 22969 frames, about 600,006 ms; the estimate may be off by one per cent.
    QVERIFY2(qAbs(length - 600'000) <= 6'000, qPrintable(QString::number(length)));
    QVERIFY(audio.status(player.openClip(), AudioService::StatusItem::Position) < length);
    // Opening (and starting) the clip reads only its first frames: the length is an estimate, and
    // the open takes as long for ten minutes as for a tenth of a second.
    const QList<qint64> offsets = descriptorOffsets(fileId(m_content->nativePath(player.fileName())));
    // Exactly one descriptor: the player holds the file open, and nothing else has left it open.
    QCOMPARE(offsets.size(), 1);
    QVERIFY2(offsets.front() < 64 * 1024, qPrintable(QString::number(offsets.front())));
}

// Judges the second act. The bytes from goodBytes must now be in use, with the name, state and
// screens of an undisturbed run.
void TestBadContent::verifyGoodAgain(Kind kind, qsizetype reportedBefore)
{
    if (kind == Kind::PresetClip) {
        QVERIFY2(!m_startupFailure, qPrintable(m_startupFailure ? m_startupFailure->message() : QString()));
        QCOMPARE(primer().player().state(), ClipPlayer::State::Ready);
        QCOMPARE(primer().player().fileName(), TForm3::kPresetClip);
        return;
    }
    // Still the count from before the click: one after a reported failure, none where the bad
    // content worked.
    QCOMPARE(m_program->errors.messages().size(), reportedBefore);
    switch (kind) {
    case Kind::OpeningClip:
        QCOMPARE(m_program->visibleScreens(), QStringList{"Form1"});
        QCOMPARE(splash().player().state(), ClipPlayer::State::Sounding);
        break;
    case Kind::PagePicture:
        QCOMPARE(m_program->visibleScreens(), QStringList{"Form3"});
        QVERIFY(primer().pagePanel(1).isVisible());
        QVERIFY(!primer().cover().isVisible());
        // The size rules out a leftover of the damaged 128 x 96 picture or of the single pixel.
        QCOMPARE(primer().pageView(1).picture().size(), QSize(43, 27));
        QVERIFY(near(primer().pageView(1).picture().pixelColor(20, 13), kGoodPageColour));
        break;
    case Kind::HotspotClip:
        QCOMPARE(m_program->visibleScreens(), QStringList{"Form3"});
        QCOMPARE(primer().player().fileName(), kHotspotClip);
        QCOMPARE(primer().player().state(), ClipPlayer::State::Sounding);
        break;
    case Kind::PresetClip:
        break;
    }
}

// Supplies main with a QApplication, which the real screens need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestBadContent)
#include "test_badcontent.moc"
