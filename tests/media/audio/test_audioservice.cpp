// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audiotest.h"
#include "media/audio/sdlaudioservice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace saboq;
using saboq::test::audioFixture;
using saboq::test::CompletionRecorder;
using Status = AudioService::StatusItem;

// Drives the SDL audio service through opening, status, playing, completion and closing, and
// checks both the codes it returns and the texts it gives for them. A temporary folder is filled
// once with awkward files; each test or data row then runs with that folder as the current one and
// with a fresh service. Two of the opening tests compare the count of open descriptors before and
// after, so that a refusal that leaks a file shows. Play tests wait in the Qt event loop until the
// recorder holds the notices they expect. AudioResult is made a metatype because a data table
// carries it as a column.
Q_DECLARE_METATYPE(saboq::AudioResult)

namespace {

// Counts the entries of /proc/self/fd, one for each descriptor the process holds. QDir::System is
// needed because such links often point at pipes, sockets or devices, which a filter on plain
// files leaves out. Listing the folder may itself take a descriptor, but it does so at each call,
// so compare two counts and give a single one no meaning.
int openDescriptors()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// WriteOnly truncates, so a file of the same name is replaced. The bytes reach the file at the
// latest when the QFile goes out of scope, and the caller can open it at once. A failed QVERIFY
// marks the test as failed but returns from this function only; the caller goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Opening, status and completion with SDL's dummy output, which plays into nothing at real-time pace.
class TestAudioService final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openElement_reportsCause_data();
    void openElement_namesASpecialFileForWhatItIs_data();
    void openElement_namesASpecialFileForWhatItIs();
    void openElement_reportsCause();
    void errorText_namesEveryFailure();
    void openElement_refusesWhatIsNoMpegAudio_data();
    void openElement_refusesWhatIsNoMpegAudio();
    void status_followsThePlay_data();
    void status_followsThePlay();
    void completion_arrivesOnUserInterfaceThreadOnce();
    void closeWhileSounding_postsNothing();
    void unknownHandle_isRefused();
    void play_leavesInterruptSignalsAlone_data();
    void play_leavesInterruptSignalsAlone();

private:
    QTemporaryDir m_dir;
    QString m_startDir;
    // Made anew for each test function and data row, so that neither handles nor the details of
    // the last error pass from one to the next.
    std::unique_ptr<SdlAudioService> m_service;
};

void TestAudioService::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_startDir = QDir::currentPath();
    const QDir dir(m_dir.path());
    QVERIFY(dir.mkpath(QStringLiteral("sub")));
    // The name has the right extension, so the refusal must come from what the path is.
    QVERIFY(dir.mkpath(QStringLiteral("folder.mp3")));
    QVERIFY(QFile::copy(audioFixture(QStringLiteral("tone440.mp3")),
                        dir.filePath(QStringLiteral("sub/TONE.MP3"))));
    QVERIFY(
        QFile::copy(audioFixture(QStringLiteral("tone440.mp3")), dir.filePath(QStringLiteral("locked.mp3"))));
    // Write permission alone makes an open for reading fail for an ordinary user, while the file
    // still exists and holds good MP3 data.
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("locked.mp3")), QFileDevice::WriteOwner));
    writeFile(dir.filePath(QStringLiteral("empty.mp3")), {});
    writeFile(dir.filePath(QStringLiteral("text.mp3")),
              QByteArray("These are the words of a lesson.\n").repeated(40));
    writeFile(dir.filePath(QStringLiteral("zeros.mp3")), QByteArray(4096, '\0'));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.mp3"))).constData(), 0600), 0);
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zero.mp3"))));
    // gone.mp3 is never created. A symbolic link can be made without its target, so this one
    // dangles from the start.
    QVERIFY(
        QFile::link(dir.filePath(QStringLiteral("gone.mp3")), dir.filePath(QStringLiteral("dangling.mp3"))));
}

void TestAudioService::init()
{
    // Qt Test calls init() before each data row too. The rows use relative paths, which resolve
    // against this folder, and the expected texts are built from the same current path.
    QVERIFY(QDir::setCurrent(m_dir.path()));
    m_service = std::make_unique<SdlAudioService>();
}

void TestAudioService::cleanup()
{
    // The service goes first, while the folder its paths refer to is still the current one. Going
    // back to the start folder then leaves the temporary one free to be removed at the end.
    m_service.reset();
    QDir::setCurrent(m_startDir);
}

void TestAudioService::openElement_reportsCause_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<AudioResult>("expected");

    QTest::newRow("missing file") << "nosuch.mp3" << AudioResult::FileNotFound;
    QTest::newRow("missing folder on the path") << "nosuch\\tone.mp3" << AudioResult::FileNotFound;
    // empty.mp3 exists but is no folder, so the system's error differs from that of a missing
    // name; both must come out as FileNotFound.
    QTest::newRow("file in place of a folder") << "empty.mp3\\tone.mp3" << AudioResult::FileNotFound;
    QTest::newRow("folder in place of the file") << "folder.mp3" << AudioResult::CannotRead;
    QTest::newRow("no read permission") << "locked.mp3" << AudioResult::CannotRead;
    QTest::newRow("empty file") << "empty.mp3" << AudioResult::NotMp3;
    QTest::newRow("text file named mp3") << "text.mp3" << AudioResult::NotMp3;
    QTest::newRow("no frame in the data") << "zeros.mp3" << AudioResult::NotMp3;
    // The file does not exist, yet the answer is not FileNotFound: the extension is judged before
    // the disk is asked. In the next row sub/TONE.MP3 does exist, and the name without its
    // extension is still refused.
    QTest::newRow("other extension, not looked at") << "nosuch.wav" << AudioResult::NoDevice;
    QTest::newRow("no extension") << "sub\\TONE" << AudioResult::NoDevice;
    QTest::newRow("capitals, backslashes, relative") << "sub\\TONE.MP3" << AudioResult::Ok;
}

// Opens one path and checks the code, the handle and the error text. A good clip starts at
// position 0 and is closed again; a refused one has handle 0 and a text with the full path in
// quotes and forward slashes, so nosuch\tone.mp3 is looked for as the current folder followed by
// /nosuch/tone.mp3.
void TestAudioService::openElement_reportsCause()
{
    QFETCH(QString, path);
    QFETCH(AudioResult, expected);
    if (path == QLatin1String("locked.mp3") && ::geteuid() == 0)
        QSKIP("root reads files whatever their permissions");

    const int descriptorsBefore = openDescriptors();
    const auto opened = m_service->openElement(path);
    QCOMPARE(opened.error, expected);
    if (expected == AudioResult::Ok) {
        QVERIFY(opened.handle != 0);
        QCOMPARE(m_service->status(opened.handle, Status::Position), 0);
        QCOMPARE(m_service->close(opened.handle), AudioResult::Ok);
    } else {
        QCOMPARE(opened.handle, ClipHandle(0));
        // The text names the file, so that a teacher knows which one to put right.
        const QString file = QDir::currentPath() + u'/' + QString(path).replace(u'\\', u'/');
        QVERIFY2(m_service->errorText(expected)->contains(u'"' + file + u'"'),
                 qPrintable(*m_service->errorText(expected)));
    }
    // Holds for both branches: a refused open must have closed whatever it opened, and close()
    // must give back the descriptor of a good clip.
    QCOMPARE(openDescriptors(), descriptorsBefore);
}

void TestAudioService::openElement_namesASpecialFileForWhatItIs_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("what");

    // A pipe no one writes to would block the open for ever, /dev/zero would be decoded for ever.
    QTest::newRow("named pipe") << "pipe.mp3"
                                << "a named pipe (FIFO), not a file";
    QTest::newRow("link to /dev/zero") << "zero.mp3"
                                       << "a link to a character device, not a file";
    QTest::newRow("dangling link") << "dangling.mp3"
                                   << "a link to a file that does not exist";
    QTest::newRow("folder") << "folder.mp3"
                            << "a folder, not a file";
}

// Reaching the compare at all is part of the test, since an open that blocked or decoded without
// end would never return. The descriptor count shows that the special file is not left open.
void TestAudioService::openElement_namesASpecialFileForWhatItIs()
{
    QFETCH(QString, path);
    QFETCH(QString, what);
    const int descriptorsBefore = openDescriptors();
    const auto opened = m_service->openElement(path);
    QCOMPARE(opened.error, AudioResult::CannotRead);
    QCOMPARE(
        *m_service->errorText(opened.error),
        QStringLiteral("The sound file \"%1/%2\" cannot be read: %3.").arg(QDir::currentPath(), path, what));
    QCOMPARE(openDescriptors(), descriptorsBefore);
    // The next open that fails for another cause says only that.
    QCOMPARE(m_service->openElement(QStringLiteral("nosuch.mp3")).error, AudioResult::FileNotFound);
    // The cause follows a colon in the text, so a text without one shows that the detail from the
    // earlier open is gone. The service thus keeps such a detail for its latest open only.
    QVERIFY(!m_service->errorText(AudioResult::CannotRead)->contains(u':'));
}

// Walks the failure codes from 1 up to NoCapture and collects their texts in a set, where two
// equal texts would count once. Eight entries therefore mean eight different sentences. A new
// result code changes both this number and the codes expected to have no text.
void TestAudioService::errorText_namesEveryFailure()
{
    std::set<QString> texts;
    for (int code = 1; code <= static_cast<int>(AudioResult::NoCapture); ++code) {
        const auto text = m_service->errorText(static_cast<AudioResult>(code));
        QVERIFY2(text && text->endsWith(QLatin1Char('.')), qPrintable(QString::number(code)));
        texts.insert(*text);
    }
    QCOMPARE(texts.size(), std::size_t(8));
    // 0 is no failure, 9 lies just past the last code and -1 below the first; each must give an
    // empty optional, not a general text.
    for (const int code : {0, 9, -1})
        QVERIFY2(!m_service->errorText(static_cast<AudioResult>(code)), qPrintable(QString::number(code)));
}

void TestAudioService::openElement_refusesWhatIsNoMpegAudio_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text"); // after the file's name; empty: it opens
    QFile fixture(audioFixture(QStringLiteral("tone440.mp3")));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    // MP3 frames inside, where a decoder resyncs: each once opened and sounded as noise.
    const QByteArray frames = fixture.readAll();
    // Gives the lowest bytes of a value, least significant first, as RIFF headers store numbers.
    // With value 22050, which is 0x5622, and 4 bytes the result is 22 56 00 00.
    const auto le = [](quint32 value, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out += char(value >> (8 * i));
        return out;
    };
    // Builds a complete WAV header around the MP3 frames. The RIFF size counts what follows it: 4
    // bytes for WAVE, 24 for the format chunk and 8 for the data chunk's header make 36, plus the
    // data. The other fields agree with each other: one channel of 16 bits at 22050 Hz is 2 bytes
    // a frame and 44100 bytes a second.
    const auto wave = [&](quint16 format) {
        return "RIFF" + le(36 + quint32(frames.size()), 4) + "WAVEfmt " + le(16, 4) + le(format, 2) +
               le(1, 2) + le(22050, 4) + le(44100, 4) + le(2, 2) + le(16, 2) + "data" +
               le(quint32(frames.size()), 4) + frames;
    };
    // The header's last byte gives a body of 0x10, or 16, bytes, which the zeros then supply. The
    // length 10 must be passed, because the literal holds zero bytes at which a plain C string
    // would end.
    const QByteArray tag = QByteArray("ID3\x04\x00\x00\x00\x00\x00\x10", 10) + QByteArray(16, '\0');
    QTest::newRow("WAV") << wave(1) << " is not MP3 audio: it is a WAV file.";
    QTest::newRow("WAV after an ID3 tag") << tag + wave(1) << " is not MP3 audio: it is a WAV file.";
    QTest::newRow("Ogg") << "OggS" + frames << " is not MP3 audio: it is an Ogg file.";
    QTest::newRow("FLAC") << "fLaC" + frames << " is not MP3 audio: it is a FLAC file.";
    QTest::newRow("an ID3 tag alone") << tag << " is not MP3 audio: it holds an ID3 tag and no sound.";
    // Only the 10 header bytes are left, so the 16 bytes they announce lie past the end of the
    // file.
    QTest::newRow("an ID3 tag claiming more than the file")
        << tag.first(10) << " is not MP3 audio: it holds an ID3 tag and no sound.";
    // The counterpart of the refusals: a tag in front of real frames must not keep a good file
    // from opening.
    QTest::newRow("MP3 after an ID3 tag") << tag + frames << "";
}

void TestAudioService::openElement_refusesWhatIsNoMpegAudio()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // init() has made the temporary folder current, so the file lands there, and each row
    // overwrites the one before.
    writeFile(QStringLiteral("sound.mp3"), bytes);
    const auto opened = m_service->openElement(QStringLiteral("sound.mp3"));
    if (text.isEmpty()) {
        QCOMPARE(opened.error, AudioResult::Ok);
        QCOMPARE(m_service->close(opened.handle), AudioResult::Ok);
        return;
    }
    QCOMPARE(opened.error, AudioResult::NotMp3);
    QCOMPARE(*m_service->errorText(opened.error),
             QStringLiteral("The file \"%1/sound.mp3\"").arg(QDir::currentPath()) + text);
    // The next refusal for another cause says only that.
    writeFile(QStringLiteral("sound.mp3"), QByteArray(4096, '\0'));
    // Zeros match none of the known formats, so the general sentence must come back. Were the
    // detail of the first refusal kept, the text would still name a WAV or Ogg file.
    QCOMPARE(m_service->openElement(QStringLiteral("sound.mp3")).error, AudioResult::NotMp3);
    QVERIFY(
        m_service->errorText(AudioResult::NotMp3)->endsWith(u"is not an MP3 sound file, or it is damaged."));
}

void TestAudioService::status_followsThePlay_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<int>("decodedMs");

    QTest::newRow("22050 Hz mono") << "tone440.mp3" << 500;
    QTest::newRow("44100 Hz stereo") << "tone880.mp3" << 500;
    // No header with the frame count: the length is an estimate until the end.
    QTest::newRow("untagged") << "untagged.mp3" << 574;
}

// Follows a clip through two full plays on one handle. Before the first play the length need only
// be within 10 ms of the true one; once the clip has been decoded to its end it must be exact, and
// it must stay so after the rewind.
void TestAudioService::status_followsThePlay()
{
    QFETCH(QString, clip);
    QFETCH(int, decodedMs);
    CompletionRecorder recorder;
    const auto handle = m_service->openElement(audioFixture(clip)).handle;
    QVERIFY(handle != 0);
    QVERIFY(qAbs(m_service->status(handle, Status::Length) - decodedMs) <= 10);
    QCOMPARE(m_service->status(handle, Status::Position), 0);

    for (int round = 0; round < 2; ++round) {
        QCOMPARE(m_service->play(handle, &recorder), AudioResult::Ok);
        QTRY_VERIFY(m_service->status(handle, Status::Position) > 100);
        // Read in mid-play, so the position must lie strictly inside the clip.
        QVERIFY(m_service->status(handle, Status::Position) < m_service->status(handle, Status::Length));
        // The recorder is never cleared, so the first round waits for one notice and the second
        // for two.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.notices.size(), std::size_t(round + 1), 3000);
        QCOMPARE(m_service->status(handle, Status::Length), decodedMs);
        // A finished clip keeps its position at the end; it goes back to 0 only through
        // seekToStart().
        QCOMPARE(m_service->status(handle, Status::Position), decodedMs);

        QCOMPARE(m_service->seekToStart(handle), AudioResult::Ok);
        QCOMPARE(m_service->status(handle, Status::Position), 0);
        QCOMPARE(m_service->status(handle, Status::Length), decodedMs);
    }
}

void TestAudioService::completion_arrivesOnUserInterfaceThreadOnce()
{
    CompletionRecorder recorder;
    const auto handle = m_service->openElement(audioFixture(QStringLiteral("tone880.mp3"))).handle;
    QCOMPARE(m_service->play(handle, &recorder), AudioResult::Ok);
    // A second play of a sounding clip keeps it sounding, once.
    QCOMPARE(m_service->play(handle, &recorder), AudioResult::Ok);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.notices.size(), std::size_t(1), 3000);
    QCOMPARE(recorder.notices[0].handle, handle);
    QCOMPARE(recorder.notices[0].result, AudioResult::Ok);
    QCOMPARE(recorder.notices[0].thread, QCoreApplication::instance()->thread());
    // Time for a surplus notice to arrive. Without this wait the count below would be read too
    // early to show one.
    QTest::qWait(100);
    QCOMPARE(recorder.notices.size(), std::size_t(1));
}

// Closes a clip once mixStart() shows that it has entered the mix, so this is a close in
// mid-sound. The clip lasts 500 ms and the wait 700 ms, long enough for a completion to show had
// close() not stopped it.
void TestAudioService::closeWhileSounding_postsNothing()
{
    CompletionRecorder recorder;
    const auto handle = m_service->openElement(audioFixture(QStringLiteral("tone440.mp3"))).handle;
    QCOMPARE(m_service->play(handle, &recorder), AudioResult::Ok);
    QTRY_VERIFY(m_service->mixStart(handle).has_value());
    QCOMPARE(m_service->close(handle), AudioResult::Ok);
    QTest::qWait(700);
    QVERIFY(recorder.notices.empty());
}

void TestAudioService::unknownHandle_isRefused()
{
    const auto handle = m_service->openElement(audioFixture(QStringLiteral("tone440.mp3"))).handle;
    QCOMPARE(m_service->close(handle), AudioResult::Ok);
    // Three kinds of bad handle: the 0 that a failed open returns, one that was valid until its
    // close, and one never handed out. status() has no error code to return and answers 0.
    for (const ClipHandle unknown : {ClipHandle(0), handle, ClipHandle(4242)}) {
        QCOMPARE(m_service->status(unknown, Status::Length), 0);
        QCOMPARE(m_service->status(unknown, Status::Position), 0);
        QCOMPARE(m_service->seekToStart(unknown), AudioResult::InvalidHandle);
        QCOMPARE(m_service->play(unknown, nullptr), AudioResult::InvalidHandle);
        QCOMPARE(m_service->close(unknown), AudioResult::InvalidHandle);
    }
}

void TestAudioService::play_leavesInterruptSignalsAlone_data()
{
    QTest::addColumn<bool>("startedAhead");
    QTest::newRow("sound system started by the play") << false;
    QTest::newRow("sound system started ahead on a worker") << true;
}

void TestAudioService::play_leavesInterruptSignalsAlone()
{
    QFETCH(bool, startedAhead);
    // SDL only takes signals left at their default, and Qt Test has its own handlers: reset them.
    struct sigaction defaultAction = {};
    defaultAction.sa_handler = SIG_DFL;
    struct sigaction savedInterrupt = {};
    struct sigaction savedTerminate = {};
    ::sigaction(SIGINT, &defaultAction, &savedInterrupt);
    ::sigaction(SIGTERM, &defaultAction, &savedTerminate);
    // The sound system can be started from two places, and either could install signal handlers,
    // so both paths are tried.
    if (startedAhead)
        m_service->startSoundSystemAhead();

    const auto handle = m_service->openElement(audioFixture(QStringLiteral("tone440.mp3"))).handle;
    const auto played = m_service->play(handle, nullptr);
    // The handlers are read and the saved ones put back before anything is compared, because a
    // failing QCOMPARE returns at once and would leave Qt Test without its own handlers.
    struct sigaction interrupt = {};
    struct sigaction terminate = {};
    ::sigaction(SIGINT, nullptr, &interrupt);
    ::sigaction(SIGTERM, nullptr, &terminate);
    ::sigaction(SIGINT, &savedInterrupt, nullptr);
    ::sigaction(SIGTERM, &savedTerminate, nullptr);

    QCOMPARE(played, AudioResult::Ok);
    QVERIFY(interrupt.sa_handler == SIG_DFL);
    QVERIFY(terminate.sa_handler == SIG_DFL);
}

// A QCoreApplication is enough: the tests need its thread and event loop but no window.
QTEST_GUILESS_MAIN(TestAudioService)
#include "test_audioservice.moc"
