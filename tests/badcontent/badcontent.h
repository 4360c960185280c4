// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "jpegwriter.h"
#include "testprogram.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace saboq::test {

// The ways a content file can be wrong, tried on every kind of content the program reads.
enum class BadCase
{
    Missing,
    UpperCaseName, // copied through a file system that upper-cases names: still found
    Folder,        // a folder where the file should be
    Unreadable,    // a file its reader has no permission to read
    ClosedFolder,  // the file lies in a folder its reader cannot enter
    Empty,
    Truncated,
    Text,        // a text file with the right extension
    OtherFormat, // a file of another kind of content with this kind's extension
    HugeHeader,  // a header that announces an enormous picture or clip
    GarbageTail, // a valid start followed by random bytes
    Tiny,        // a clip of 0.1 s, a picture of one pixel, a document of one word
    Long,        // a clip of ten minutes
    ReadOnlyFolder,
    OtherDirectory, // the program started from a folder that is not the content folder
    NamedPipe,      // a FIFO no one writes to: an open would wait for a writer for ever
    DevZeroLink,    // a link to /dev/zero: size 0, read without end
    DanglingLink,   // a link to a file that is not there
};

inline const char* caseName(BadCase bad)
{
    switch (bad) {
    case BadCase::Missing:
        return "missing file";
    case BadCase::UpperCaseName:
        return "name in capitals";
    case BadCase::Folder:
        return "folder in its place";
    case BadCase::Unreadable:
        return "unreadable file";
    case BadCase::ClosedFolder:
        return "in a folder that cannot be entered";
    case BadCase::Empty:
        return "zero-length file";
    case BadCase::Truncated:
        return "truncated file";
    case BadCase::Text:
        return "text file";
    case BadCase::OtherFormat:
        return "file of another format";
    case BadCase::HugeHeader:
        return "header announcing a huge size";
    case BadCase::GarbageTail:
        return "garbage after a valid start";
    case BadCase::Tiny:
        return "tiny content";
    case BadCase::Long:
        return "ten-minute clip";
    case BadCase::ReadOnlyFolder:
        return "read-only content folder";
    case BadCase::OtherDirectory:
        return "started from another folder";
    case BadCase::NamedPipe:
        return "named pipe in its place";
    case BadCase::DevZeroLink:
        return "link to /dev/zero in its place";
    case BadCase::DanglingLink:
        return "dangling link in its place";
    }
    return "?";
}

// Puts a special file at path for the cases that are one; false for the others.
inline bool makeSpecialFile(BadCase bad, const QString& path)
{
    QFile::remove(path);
    switch (bad) {
    case BadCase::NamedPipe:
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case BadCase::DevZeroLink:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case BadCase::DanglingLink:
        return QFile::link(path + QStringLiteral(".gone"), path);
    default:
        return false;
    }
}

// Root reads and writes everything, so these cases mean something only to another user.
inline bool needsUnprivilegedUser(BadCase bad)
{
    return bad == BadCase::Unreadable || bad == BadCase::ClosedFolder || bad == BadCase::ReadOnlyFolder;
}

enum class Medium
{
    Clip,
    Picture,
    Document,
};

inline QByteArray fixtureBytes(const QString& name)
{
    QFile file(fixture(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read fixture %s", qPrintable(name));
    return file.readAll();
}

// The same pseudo-random bytes on every run.
inline QByteArray garbage(qsizetype size)
{
    std::minstd_rand random(20241221);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(random() & 0xFF);
    return bytes;
}

// The mpeg audio frames of a layer III file without tags, each with its header.
inline QList<QByteArray> mp3Frames(const QByteArray& file)
{
    static const int mpeg1Rates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int mpeg2Rates[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int sampleRates[4][3] = {
        {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    QList<QByteArray> frames;
    qsizetype at = 0;
    while (at + 4 <= file.size()) {
        const auto byte = [&](int i) { return uchar(file[at + i]); };
        if (byte(0) != 0xFF || (byte(1) & 0xE0) != 0xE0)
            break;
        const int version = (byte(1) >> 3) & 3;
        const int bitRateIndex = byte(2) >> 4;
        const int rateIndex = (byte(2) >> 2) & 3;
        if (version == 1 || bitRateIndex == 0 || bitRateIndex == 15 || rateIndex == 3)
            break;
        const bool mpeg1 = version == 3;
        const int bitRate = (mpeg1 ? mpeg1Rates : mpeg2Rates)[bitRateIndex] * 1000;
        const qsizetype length =
            (mpeg1 ? 144 : 72) * bitRate / sampleRates[version][rateIndex] + ((byte(2) >> 1) & 1);
        frames << file.mid(at, length);
        at += length;
    }
    return frames;
}

// A clip of the given number of frames of untagged.mp3 (constant bit rate, 576 samples at 22050 Hz a
// frame, no header that states a length): its first frame, then its others over and over.
inline QByteArray repeatedClip(int frameCount)
{
    const QList<QByteArray> frames = mp3Frames(fixtureBytes("audio/untagged.mp3"));
    if (frames.size() < 2)
        qFatal("untagged.mp3 is not a plain stream of frames");
    QByteArray clip = frames.front();
    for (int i = 1; i < frameCount; ++i)
        clip += frames[1 + (i - 1) % (frames.size() - 1)];
    return clip;
}

inline constexpr int kSamplesPerRepeatedFrame = 576;
inline constexpr int kRepeatedRate = 22050;
inline constexpr int kGarbageTailFrames = 20; // 522 ms

inline QImage filledPicture(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Where a JPEG's compressed data start: just after its start-of-scan segment.
inline qsizetype jpegScanData(const QByteArray& jpeg)
{
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    Q_ASSERT(scan > 0);
    return scan + 2 + ((uchar(jpeg[scan + 2]) << 8) | uchar(jpeg[scan + 3]));
}

inline constexpr QSize kDamagedPictureSize{128, 96};
inline const QColor kDamagedPictureColour = Qt::red;

inline QByteArray damagedPicture(BadCase bad)
{
    const QByteArray whole = jpegBytes(filledPicture(kDamagedPictureSize, kDamagedPictureColour));
    const qsizetype data = jpegScanData(whole);
    const QByteArray head = whole.left(data + (whole.size() - data) / 2);
    return bad == BadCase::GarbageTail ? head + garbage(16 * 1024) : head;
}

inline QByteArray announcingHugePicture()
{
    QByteArray jpeg = jpegBytes(filledPicture({16, 16}, Qt::blue));
    const qsizetype frame = jpeg.indexOf("\xFF\xC0");
    Q_ASSERT(frame > 0);
    const int side = 60000;
    jpeg[frame + 5] = jpeg[frame + 7] = char(side >> 8);
    jpeg[frame + 6] = jpeg[frame + 8] = char(side & 0xFF);
    return jpeg;
}

// tone880.mp3 with the frame count of its header raised to two thousand million (about 600 days).
inline QByteArray announcingHugeClip()
{
    QByteArray clip = fixtureBytes("audio/tone880.mp3");
    const qsizetype tag = clip.indexOf("Xing");
    Q_ASSERT(tag > 0 && (uchar(clip[tag + 7]) & 1));
    clip[tag + 8] = char(0x7F);
    clip[tag + 9] = clip[tag + 10] = clip[tag + 11] = char(0xFF);
    return clip;
}

inline QByteArray document(const QString& title,
                           const QByteArray& body = "<p dir=\"rtl\" lang=\"ar\">بِسْمِ اللَّهِ</p>")
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title.toHtmlEscaped().toUtf8() +
           "</title></head><body>" + body + "</body></html>";
}

// The bytes a case writes for a medium; empty for the cases that write no file or keep the good one.
inline QByteArray badBytes(BadCase bad, Medium medium, const QString& title)
{
    switch (bad) {
    case BadCase::Truncated:
    case BadCase::GarbageTail:
        if (medium == Medium::Clip) {
            // Garbage after a clip with no stated length, which the decoder could take for more frames.
            if (bad == BadCase::GarbageTail)
                return repeatedClip(kGarbageTailFrames) + garbage(16 * 1024);
            const QByteArray whole = fixtureBytes("audio/tone880.mp3");
            return whole.left(whole.size() / 2);
        }
        if (medium == Medium::Picture)
            return damagedPicture(bad);
        {
            const QByteArray whole = document(title, QByteArray("<p>Alif, bo, to. </p>").repeated(400));
            return bad == BadCase::GarbageTail ? whole.left(whole.size() / 2) + garbage(16 * 1024)
                                               : whole.left(whole.size() / 2);
        }
    case BadCase::Text:
        return "This is a teacher's note, not a sound, a picture or a web page.\n";
    case BadCase::OtherFormat:
        return medium == Medium::Picture ? fixtureBytes("audio/tone440.mp3")
                                         : jpegBytes(filledPicture({43, 27}, Qt::yellow));
    case BadCase::HugeHeader:
        return medium == Medium::Clip ? announcingHugeClip() : announcingHugePicture();
    case BadCase::Tiny:
        if (medium == Medium::Clip)
            return repeatedClip(4);
        if (medium == Medium::Picture)
            return jpegBytes(filledPicture({1, 1}, Qt::cyan));
        return document(title, "<p>Alif</p>");
    case BadCase::Long:
        return repeatedClip((10 * 60 * kRepeatedRate + kSamplesPerRepeatedFrame - 1) /
                            kSamplesPerRepeatedFrame);
    default:
        return {};
    }
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Gives the owner back full access to everything below root, so that it can be repaired and removed.
inline void restoreAccess(const QString& root)
{
    ::chmod(QFile::encodeName(root).constData(), 0755);
    const QDir dir(root);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (entry.isDir() && !entry.isSymLink())
            restoreAccess(entry.filePath());
        else
            ::chmod(QFile::encodeName(entry.filePath()).constData(), 0644);
    }
}

// Takes write permission away from everything below root, root included.
inline void makeReadOnly(const QString& root)
{
    const QDir dir(root);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (entry.isDir() && !entry.isSymLink())
            makeReadOnly(entry.filePath());
        else
            ::chmod(QFile::encodeName(entry.filePath()).constData(), 0444);
    }
    ::chmod(QFile::encodeName(root).constData(), 0555);
}

// Makes the content file at path bad as the case says, a file of medium titled title where the case
// writes one. root is the content folder; the other folder a case starts the program from is kept
// in elsewhere. A failed step fails the test.
inline void applyBadCase(BadCase bad, const QString& path, Medium medium, const QString& title,
                         const QString& root, std::unique_ptr<QTemporaryDir>& elsewhere)
{
    switch (bad) {
    case BadCase::Missing:
        QVERIFY(QFile::remove(path));
        break;
    case BadCase::UpperCaseName: {
        const QFileInfo info(path);
        QVERIFY(QFile::rename(path, info.path() + u'/' + info.fileName().toUpper()));
        break;
    }
    case BadCase::Folder:
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        break;
    case BadCase::Unreadable:
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0), 0);
        QVERIFY2(!QFile(path).open(QIODevice::ReadOnly), "the file can still be read");
        break;
    case BadCase::ClosedFolder:
        QCOMPARE(::chmod(QFile::encodeName(QFileInfo(path).path()).constData(), 0), 0);
        QVERIFY2(!QFile(path).open(QIODevice::ReadOnly), "the folder can still be entered");
        break;
    case BadCase::Empty:
        QVERIFY(writeBytes(path, {}));
        break;
    case BadCase::ReadOnlyFolder:
        makeReadOnly(root);
        QVERIFY(!QFile(path).open(QIODevice::ReadWrite));
        break;
    case BadCase::OtherDirectory:
        elsewhere = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(elsewhere->path()));
        break;
    case BadCase::NamedPipe:
    case BadCase::DevZeroLink:
    case BadCase::DanglingLink:
        QVERIFY(makeSpecialFile(bad, path));
        break;
    default:
        QVERIFY(writeBytes(path, badBytes(bad, medium, title)));
        break;
    }
}

// A file by its device and inode: still the same file after another is written under its name.
struct FileId
{
    dev_t device = 0;
    ino_t inode = 0;
    bool valid() const { return inode != 0; }
};

inline FileId fileId(const QString& path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_dev, info.st_ino};
}

// The descriptors of this process open on a file, with their read offsets.
inline QList<qint64> descriptorOffsets(FileId id)
{
    QList<qint64> offsets;
    if (!id.valid())
        return offsets;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const FileId target = fileId(fds.filePath(fd));
        if (target.device != id.device || target.inode != id.inode)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        qint64 offset = -1;
        if (info.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : info.readAll().split('\n')) {
                if (line.startsWith("pos:"))
                    offset = line.mid(4).trimmed().toLongLong();
            }
        }
        offsets << offset;
    }
    return offsets;
}

// Replaces what lies at path with bytes. The new file is made before the old one goes, so it
// cannot get the old one's inode and a descriptor left open on the old file still shows.
inline bool replaceWith(const QString& path, const QByteArray& bytes)
{
    const QString fresh = path + QStringLiteral(".new");
    if (!writeBytes(fresh, bytes))
        return false;
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    return ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) == 0;
}

// Runs the current row of the current test function again in a child process as the user
// nobody, and reports its outcome as this row's. The child finds itself unprivileged and runs the
// row for real.
inline void rerunAsNobody()
{
    const QString row = QString::fromLatin1(QTest::currentTestFunction()) + u':' +
                        QString::fromLatin1(QTest::currentDataTag());
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setWorkingDirectory(QStringLiteral("/"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("HOME"), QDir::tempPath());
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                 QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(), row});
    if (!child.waitForStarted())
        QSKIP("this case needs an unprivileged user, and setpriv could not be started to become nobody");
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        QFAIL("the run as nobody did not end within two minutes");
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (output.contains(QLatin1String("setpriv:")))
        QSKIP(qPrintable(
            QStringLiteral("this case needs an unprivileged user, and setpriv could not become nobody: ") +
            output.trimmed()));
    const QString result = QStringLiteral("::%1(%2)")
                               .arg(QString::fromLatin1(QTest::currentTestFunction()),
                                    QString::fromLatin1(QTest::currentDataTag()));
    for (const QString& line : output.split(u'\n')) {
        if (line.startsWith(QLatin1String("SKIP   : ")) && line.contains(result))
            QSKIP(qPrintable(QStringLiteral("as nobody: ") + output.mid(output.indexOf(line))));
    }
    bool passed = false;
    for (const QString& line : output.split(u'\n'))
        passed = passed || (line.startsWith(QLatin1String("PASS   : ")) && line.contains(result));
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || !passed)
        QFAIL(qPrintable(QStringLiteral("as nobody:\n") + output));
}

} // namespace saboq::test
