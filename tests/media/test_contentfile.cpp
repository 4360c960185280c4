// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/contentfile.h"
#include "media/contentpath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace saboq;

// Lets the enum travel in a QVariant, which test data columns need. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(ContentFileFault)

namespace {

// What make() can put at a path. Each row of entry_data() picks one, together with the fault and
// the texts expected for it.
enum class Entry
{
    Regular,
    Empty,
    Missing,
    UnderAFile, // a path that goes on after a file
    Folder,
    LinkToFolder,
    Fifo,
    EndlessFifo, // a pipe with a writer that never stops
    LinkToFifo,
    Socket,
    LinkToDevZero,
    DanglingLink,
    LinkLoop,
};

// A writer that keeps a pipe full until it is stopped, as a process writing endlessly would.
class EndlessWriter final
{
    Q_DISABLE_COPY_MOVE(EndlessWriter)

public:
    explicit EndlessWriter(const QString& path)
    {
        // Read-write, so that opening does not wait for a reader.
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        // If the pipe could not be opened no thread starts, and the destructor then has nothing to
        // join or close.
        if (m_fd >= 0)
            m_thread = std::thread([this] {
                const QByteArray chunk(4096, 'x');
                while (!m_stop) {
                    // The descriptor is non-blocking, so a write to a full pipe fails instead of
                    // waiting. The thread then sleeps for a millisecond and looks at m_stop again;
                    // a blocking write could keep the destructor's join waiting for ever.
                    if (::write(m_fd, chunk.constData(), size_t(chunk.size())) < 0)
                        ::usleep(1000);
                }
            });
    }
    ~EndlessWriter()
    {
        // The order matters: ask the thread to stop, wait for it, and only then close. Closing
        // first would let the thread write to a descriptor number that may already belong to
        // another file.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    int m_fd = -1;
    // Set by the thread that destroys the writer and read by the writing thread, hence atomic.
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

// Ends the whole test program when the file cannot be written in full, so callers need no check.
// Empty bytes are fine: write() returns 0, which equals the size.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

// Only regular files are content: whatever else stands at a content path is named, and nothing
// there blocks or reads without end.
class TestContentFile final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each data row, so no row sees what another
    // one left.
    void init();
    void cleanup();
    void entry_data();
    void entry();
    void read_isCappedWhateverTheSizeSays_data();
    void read_isCappedWhateverTheSizeSays();
    void danglingLinkInOtherCase_isNamedAsALink();

private:
    // Makes the entry at path; returns false when this machine cannot make it.
    bool make(Entry entry, const QString& path);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EndlessWriter> m_writer;
};

void TestContentFile::init()
{
    // Replacing the pointer also deletes the folder of the row before, with its contents.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestContentFile::cleanup()
{
    // Stops the writing thread before the next init() removes the folder its pipe is in. Rows
    // without a writer reset a null pointer, which does nothing.
    m_writer.reset();
}

bool TestContentFile::make(Entry entry, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // symlink() does not look at its target, so the same helper can make good links, dangling ones
    // and a link to itself. It fails if something already stands at the path.
    const auto linkTo = [&](const QString& target) {
        return ::symlink(QFile::encodeName(target), name) == 0;
    };
    switch (entry) {
    case Entry::Regular:
        writeFile(path, "page 01.1");
        return true;
    case Entry::Empty:
        writeFile(path, {});
        return true;
    case Entry::Missing:
        return true;
    case Entry::UnderAFile:
        // Writes a file where the parent folder would be: for "Muallim/hotspots.tsv" the file is
        // "Muallim", and opening anything below it fails with "Not a directory".
        writeFile(QFileInfo(path).path(), "a file, not a folder");
        return true;
    case Entry::Folder:
        return QDir().mkpath(path);
    case Entry::LinkToFolder:
        return QDir().mkpath(m_dir->filePath("folder")) && linkTo(m_dir->filePath("folder"));
    case Entry::Fifo:
        // Nobody writes to this pipe, so a plain blocking open for reading would wait for ever.
        return ::mkfifo(name, 0600) == 0;
    case Entry::EndlessFifo:
        if (::mkfifo(name, 0600) != 0)
            return false;
        // The pipe must exist by now, as the writer opens it without creating it. The member keeps
        // the writer running after make() returns, until cleanup().
        m_writer = std::make_unique<EndlessWriter>(path);
        return true;
    case Entry::LinkToFifo:
        return ::mkfifo(QFile::encodeName(m_dir->filePath("pipe")), 0600) == 0 &&
               linkTo(m_dir->filePath("pipe"));
    case Entry::Socket: {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        // Using >= keeps one byte for the closing zero, which the zeroed address already holds. If
        // sun_path has 108 bytes, a name of 107 fits and one of 108 makes the row skip.
        if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        // Binding is what creates the entry in the folder. It stays there after the descriptor is
        // closed, so no process needs to listen.
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    }
    case Entry::LinkToDevZero:
        return linkTo(QStringLiteral("/dev/zero"));
    case Entry::DanglingLink:
        return linkTo(m_dir->filePath("gone.tsv"));
    case Entry::LinkLoop:
        // The link names itself, so following it never ends and the system gives up with ELOOP.
        return linkTo(path);
    }
    return false;
}

void TestContentFile::entry_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<ContentFileFault>("fault");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("textUz");

    using F = ContentFileFault;
    // A readable file has no fault, and both texts are then expected to be empty.
    QTest::newRow("regular") << Entry::Regular << "hotspots.tsv" << F::None << ""
                             << "";
    QTest::newRow("empty") << Entry::Empty << "hotspots.tsv" << F::None << ""
                           << "";
    QTest::newRow("missing") << Entry::Missing << "hotspots.tsv" << F::Missing << "No such file or directory"
                             << "bunday fayl yo'q";
    // Same fault and Uzbek text as a missing file; only the English text tells the two apart.
    QTest::newRow("after a file") << Entry::UnderAFile << "Muallim/hotspots.tsv" << F::Missing
                                  << "Not a directory"
                                  << "bunday fayl yo'q";
    QTest::newRow("folder") << Entry::Folder << "hotspots.tsv" << F::Folder << "a folder, not a file"
                            << "papka, fayl emas";
    QTest::newRow("link to a folder")
        << Entry::LinkToFolder << "hotspots.tsv" << F::Folder << "a link to a folder, not a file"
        << "papkaga havola, fayl emas";
    QTest::newRow("FIFO") << Entry::Fifo << "hotspots.tsv" << F::NamedPipe
                          << "a named pipe (FIFO), not a file"
                          << "nomli kanal (FIFO), fayl emas";
    QTest::newRow("FIFO written endlessly")
        << Entry::EndlessFifo << "hotspots.tsv" << F::NamedPipe << "a named pipe (FIFO), not a file"
        << "nomli kanal (FIFO), fayl emas";
    QTest::newRow("link to a FIFO") << Entry::LinkToFifo << "hotspots.tsv" << F::NamedPipe
                                    << "a link to a named pipe (FIFO), not a file"
                                    << "nomli kanalga (FIFO) havola, fayl emas";
    // The short name helps the full path stay within the length limit that make() checks for
    // sockets.
    QTest::newRow("socket") << Entry::Socket << "s.tsv" << F::Socket << "a socket, not a file"
                            << "soket, fayl emas";
    QTest::newRow("link to /dev/zero") << Entry::LinkToDevZero << "hotspots.tsv" << F::CharacterDevice
                                       << "a link to a character device, not a file"
                                       << "belgili qurilmaga havola, fayl emas";
    QTest::newRow("dangling link") << Entry::DanglingLink << "hotspots.tsv" << F::DanglingLink
                                   << "a link to a file that does not exist"
                                   << "mavjud bo'lmagan faylga havola";
    // No fault of its own is expected for a loop: it counts as a SystemError, told apart by its
    // texts.
    QTest::newRow("loop of links") << Entry::LinkLoop << "hotspots.tsv" << F::SystemError
                                   << "Too many levels of symbolic links"
                                   << "havolalar bir-biriga aylanib qolgan";
}

// Each is answered at once: a pipe that blocked the open, or a device read without end, would
// hang here until the test's timeout.
void TestContentFile::entry()
{
    QFETCH(Entry, entry);
    QFETCH(QString, name);
    QFETCH(ContentFileFault, fault);
    QFETCH(QString, text);
    QFETCH(QString, textUz);
    const QString path = m_dir->filePath(name);
    if (!make(entry, path))
        QSKIP(qPrintable(
            QStringLiteral("cannot make the entry: %1").arg(QString::fromLocal8Bit(strerror(errno)))));

    // The same path goes through the check, the open and the read in turn, and all three must name
    // the same fault.
    const ContentFileStatus checked = checkContentFile(path);
    QCOMPARE(checked.fault, fault);
    QCOMPARE(checked.text(), text);
    QCOMPARE(checked.textUz(), textUz);

    const ContentFileHandle opened(path);
    QCOMPARE(opened.isOpen(), fault == ContentFileFault::None);
    QCOMPARE(opened.status().fault, fault);

    // The cap is far above the 9 bytes of "page 01.1", so TooLarge cannot be the answer for a
    // regular file here.
    const ContentFileBytes read = readContentFile(path, 1024);
    QCOMPARE(read.status.fault, fault);
    QCOMPARE(read.status.text(), text);
    if (fault != ContentFileFault::None)
        QVERIFY(read.bytes.isEmpty());
}

void TestContentFile::read_isCappedWhateverTheSizeSays_data()
{
    QTest::addColumn<QString>("path"); // empty: a file of 'size' bytes in the test folder
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<bool>("fits");

    // The cap is inclusive: 70000 bytes pass under a cap of 70000, and the next row fails with
    // 70001.
    QTest::newRow("exactly the cap") << QString() << qint64(70000) << qint64(70000) << true;
    QTest::newRow("one byte more") << QString() << qint64(70001) << qint64(70000) << false;
    QTest::newRow("empty, cap 0") << QString() << qint64(0) << qint64(0) << true;
    // A regular file whose size reads 0 and whose content is longer than the cap.
    QTest::newRow("size 0, more content")
        << QStringLiteral("/proc/self/maps") << qint64(0) << qint64(64) << false;
    // 1 << 24 is 16777216 bytes, ample room for the list of memory maps, so only the reported size
    // of 0 could mislead the reader.
    QTest::newRow("size 0, content fits")
        << QStringLiteral("/proc/self/maps") << qint64(0) << qint64(1 << 24) << true;
}

void TestContentFile::read_isCappedWhateverTheSizeSays()
{
    QFETCH(QString, path);
    QFETCH(qint64, size);
    QFETCH(qint64, cap);
    QFETCH(bool, fits);
    QByteArray content;
    // Only rows without a path get a file made here; for /proc the size column is not used.
    if (path.isEmpty()) {
        path = m_dir->filePath("picture.jpeg");
        // Repeats a to z, so a lost block shows as a shift and not only as a shorter length:
        // dropping 4096 bytes moves the letters after it by 4096 % 26 = 14.
        for (qint64 i = 0; i < size; ++i)
            content.append(char('a' + i % 26));
        writeFile(path, content);
    }

    const ContentFileBytes read = readContentFile(path, cap);
    if (!fits) {
        QCOMPARE(read.status.fault, ContentFileFault::TooLarge);
        // The status must carry the cap that was exceeded, and no part of the content may be
        // handed out.
        QCOMPARE(read.status.cap, cap);
        QVERIFY(read.bytes.isEmpty());
        return;
    }
    QVERIFY2(read.status.ok(), qPrintable(read.status.text()));
    // The process's memory maps can change between two reads, so there is no fixed content to
    // compare with. The "[stack]" entry that Linux lists there shows that real content came back
    // in spite of the size of 0.
    if (path.startsWith(u"/proc"))
        QVERIFY(read.bytes.contains("[stack]"));
    else
        QCOMPARE(read.bytes, content);
}

void TestContentFile::danglingLinkInOtherCase_isNamedAsALink()
{
    // A table listed as "HOTSPOTS.TSV" that links to nothing: the teacher sees it, so it is a
    // dangling link, not a missing file.
    QVERIFY(::symlink("gone.tsv", QFile::encodeName(m_dir->filePath("HOTSPOTS.TSV"))) == 0);
    const ResolvedPath resolved = resolveContentPath(m_dir->filePath("hotspots.tsv"));
    // The path returned has the name as it stands on disk, not as it was asked for. The next check
    // depends on this: where case matters, the lower-case name would simply be missing.
    QCOMPARE(resolved.path, m_dir->filePath("HOTSPOTS.TSV"));
    QCOMPARE(resolved.match, ResolvedPath::Match::OtherCase);
    QCOMPARE(checkContentFile(resolved.path).fault, ContentFileFault::DanglingLink);
    // Asked in its own case it is found as it is.
    QCOMPARE(resolveContentPath(m_dir->filePath("HOTSPOTS.TSV")).match, ResolvedPath::Match::Exact);
}

QTEST_GUILESS_MAIN(TestContentFile)
#include "test_contentfile.moc"
