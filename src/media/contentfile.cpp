// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "contentfile.h"

#include <QFile>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace saboq {

namespace {

// Classifies what stands at a content path, words the result in English and Uzbek, and reads
// regular files within a byte limit. A check by path comes first; the handle's constructor runs
// it, opens the file and classifies the open descriptor again. Both readers go through that
// handle, so they call read() only on a descriptor found to be a regular file, and the handle's
// destructor closes it on each return. Failures travel as a status value beside empty bytes, with
// errno kept where the system gave one.
constexpr qsizetype kChunkBytes = 64 * 1024;

ContentFileStatus failure(ContentFileFault fault, bool throughLink = false, int code = 0)
{
    ContentFileStatus status;
    status.fault = fault;
    status.throughLink = throughLink;
    status.systemError = code;
    return status;
}

// ENOTDIR counts as missing too: for "a/b" where "a" is a plain file, nothing can stand at that
// path. The code is kept in both cases, so the English text can still tell the two apart.
ContentFileStatus systemFailure(int code, bool throughLink = false)
{
    const bool missing = code == ENOENT || code == ENOTDIR;
    return failure(missing ? ContentFileFault::Missing : ContentFileFault::SystemError, throughLink, code);
}

// Expects the mode of a link's target. A symbolic link's own mode matches none of these tests and
// would come out as OtherKind, so callers follow the link first.
ContentFileFault faultOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return ContentFileFault::None;
    if (S_ISDIR(mode))
        return ContentFileFault::Folder;
    if (S_ISFIFO(mode))
        return ContentFileFault::NamedPipe;
    if (S_ISSOCK(mode))
        return ContentFileFault::Socket;
    if (S_ISCHR(mode))
        return ContentFileFault::CharacterDevice;
    if (S_ISBLK(mode))
        return ContentFileFault::BlockDevice;
    return ContentFileFault::OtherKind;
}

} // namespace

QString ContentFileStatus::text() const
{
    const auto kind = [this](const char* what) {
        return QStringLiteral("%1%2, not a file")
            .arg(throughLink ? QStringLiteral("a link to ") : QString(), QLatin1String(what));
    };
    switch (fault) {
    case ContentFileFault::None:
        return {};
    case ContentFileFault::Missing:
        // A Missing status without an errno still gets a proper message, that of ENOENT.
        return systemErrorText(systemError != 0 ? systemError : ENOENT);
    case ContentFileFault::DanglingLink:
        return QStringLiteral("a link to a file that does not exist");
    case ContentFileFault::Folder:
        return kind("a folder");
    case ContentFileFault::NamedPipe:
        return kind("a named pipe (FIFO)");
    case ContentFileFault::Socket:
        return kind("a socket");
    case ContentFileFault::CharacterDevice:
        return kind("a character device");
    case ContentFileFault::BlockDevice:
        return kind("a block device");
    case ContentFileFault::OtherKind:
        return throughLink ? QStringLiteral("a link to something that is not a file")
                           : QStringLiteral("not a regular file");
    case ContentFileFault::TooLarge:
        // The fixed English locale groups digits the same way on every machine: a cap of 1048576
        // reads "1,048,576".
        return QStringLiteral("more than %1 bytes, too large to read")
            .arg(QLocale(QLocale::English).toString(cap));
    case ContentFileFault::SystemError:
        return systemErrorText(systemError);
    }
    return {};
}

QString ContentFileStatus::textUz() const
{
    // Uzbek puts the link after its target, in the dative: "nomli kanalga (FIFO) havola".
    const auto kind = [this](const char* what, const char* linkTo) {
        return QString::fromUtf8(throughLink ? linkTo : what) + QStringLiteral(", fayl emas");
    };
    switch (fault) {
    case ContentFileFault::None:
        return {};
    case ContentFileFault::Missing:
        return QStringLiteral("bunday fayl yo'q");
    case ContentFileFault::DanglingLink:
        return QStringLiteral("mavjud bo'lmagan faylga havola");
    case ContentFileFault::Folder:
        return kind("papka", "papkaga havola");
    case ContentFileFault::NamedPipe:
        return kind("nomli kanal (FIFO)", "nomli kanalga (FIFO) havola");
    case ContentFileFault::Socket:
        return kind("soket", "soketga havola");
    case ContentFileFault::CharacterDevice:
        return kind("belgili qurilma", "belgili qurilmaga havola");
    case ContentFileFault::BlockDevice:
        return kind("blokli qurilma", "blokli qurilmaga havola");
    case ContentFileFault::OtherKind:
        return throughLink ? QStringLiteral("oddiy fayl bo'lmagan narsaga havola")
                           : QStringLiteral("oddiy fayl emas");
    case ContentFileFault::TooLarge:
        return QStringLiteral("%1 baytdan katta, o'qib bo'lmaydi")
            .arg(QLocale(QLocale::English).toString(cap));
    case ContentFileFault::SystemError:
        switch (systemError) {
        case EACCES:
        case EPERM:
            return QStringLiteral("o'qishga ruxsat yo'q");
        case ELOOP:
            return QStringLiteral("havolalar bir-biriga aylanib qolgan");
        case EIO:
            return QStringLiteral("diskdan o'qishda xato");
        default:
            return QStringLiteral("tizim xatosi: %1").arg(systemErrorText(systemError));
        }
    }
    return {};
}

bool isSpecialFile(ContentFileFault fault)
{
    // A folder is left out along with None, since neither is a special file; Missing, TooLarge and
    // SystemError say nothing about the kind of entry.
    switch (fault) {
    case ContentFileFault::NamedPipe:
    case ContentFileFault::Socket:
    case ContentFileFault::CharacterDevice:
    case ContentFileFault::BlockDevice:
    case ContentFileFault::OtherKind:
        return true;
    default:
        return false;
    }
}

ContentFileStatus checkContentFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat entry = {};
    // lstat() describes the entry itself, where stat() would follow a link and hide that there was
    // one.
    if (::lstat(name.constData(), &entry) != 0)
        return systemFailure(errno);
    const bool link = S_ISLNK(entry.st_mode);
    // For a link, stat() overwrites entry with the target's data, so link has to be worked out
    // before this call. After it, st_mode describes the target in either case.
    if (link && ::stat(name.constData(), &entry) != 0) {
        const int code = errno;
        return code == ENOENT || code == ENOTDIR ? failure(ContentFileFault::DanglingLink, true, code)
                                                 : systemFailure(code, true);
    }
    return failure(faultOfMode(entry.st_mode), link);
}

ContentFileHandle::ContentFileHandle(const QString& path) : m_status(checkContentFile(path))
{
    if (!m_status.ok())
        return;
    // Kept for the failures below, which replace m_status; fstat() on the open descriptor sees
    // only the target and cannot tell that a link led there.
    const bool link = m_status.throughLink;
    // A pipe put in place since the check must not block the open; O_NOCTTY for a terminal.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        m_status = systemFailure(errno, link);
        return;
    }
    // Asks about the descriptor, not the path, so the answer holds for what was really opened even
    // if the path has been replaced since the check.
    struct stat info = {};
    if (::fstat(fd, &info) != 0) {
        // errno is read before close(), which may overwrite it.
        m_status = systemFailure(errno, link);
        ::close(fd);
        return;
    }
    if (const ContentFileFault fault = faultOfMode(info.st_mode); fault != ContentFileFault::None) {
        m_status = failure(fault, link);
        ::close(fd);
        return;
    }
    // Reads of a regular file block as reads always do; clear the flag so no reader sees EAGAIN.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Set only once every check has passed: isOpen() therefore implies a regular file, and the
    // early returns above leave m_fd at -1 with the reason in m_status.
    m_fd = fd;
    m_size = qint64(info.st_size);
}

ContentFileHandle::~ContentFileHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int ContentFileHandle::releaseDescriptor()
{
    // Leaving -1 behind keeps the destructor from closing a descriptor the caller now owns;
    // isOpen() is false from here on.
    return std::exchange(m_fd, -1);
}

ContentFileBytes readContentFile(const QString& path, qint64 cap)
{
    const ContentFileHandle file(path);
    if (!file.isOpen())
        return {{}, file.status()};
    const auto tooLarge = [&] {
        ContentFileStatus status = failure(ContentFileFault::TooLarge, file.status().throughLink);
        status.cap = cap;
        return ContentFileBytes{{}, status};
    };
    // Refuses early, before any buffer is allocated. A negative cap also ends here, even for an
    // empty file, so the upper bound of the clamp below is at least 1.
    if (file.size() > cap)
        return tooLarge();
    // One byte past the cap tells a file that holds more; the size only sizes the first buffer.
    const qint64 most = cap + 1;
    // The spare byte lets the end of file be seen without growing: a 100-byte file gets 101 bytes,
    // the first read fills 100, and the next, asking for 1, returns 0.
    QByteArray bytes(qsizetype(std::clamp<qint64>(file.size() + 1, 1, most)), Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used >= most)
                break;
            // Reached when the file holds more than its reported size. With size 0 and a large cap
            // the buffer goes from 1 byte to 65537, then 131074, doubling from there but never
            // past cap + 1.
            bytes.resize(qsizetype(std::min<qint64>(most, std::max<qint64>(2 * used, used + kChunkBytes))));
        }
        const qsizetype want = std::min(kChunkBytes, bytes.size() - used);
        const ssize_t count = ::read(file.descriptor(), bytes.data() + used, size_t(want));
        // A signal arrived before any data was read; nothing is lost, so the same read is tried
        // again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return {{}, systemFailure(errno, file.status().throughLink)};
        if (count == 0)
            break;
        used += count;
    }
    // Catches a file that passed the size check but yielded cap + 1 bytes, for instance because it
    // grew after it was opened.
    if (used > cap)
        return tooLarge();
    // Drops the uninitialized tail that no read filled.
    bytes.truncate(used);
    return {bytes, {}};
}

ContentFileBytes readContentFileHead(const QString& path, qsizetype count)
{
    const ContentFileHandle file(path);
    if (!file.isOpen())
        return {{}, file.status()};
    QByteArray bytes(count, Qt::Uninitialized);
    qsizetype used = 0;
    // read() may return fewer bytes than asked before the end of the file, so only a return of 0
    // ends the loop early.
    while (used < count) {
        const ssize_t n = ::read(file.descriptor(), bytes.data() + used, size_t(count - used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {{}, systemFailure(errno, file.status().throughLink)};
        if (n == 0)
            break;
        used += n;
    }
    bytes.truncate(used);
    return {bytes, {}};
}

QString systemErrorText(int code)
{
    QString text = QString::fromLocal8Bit(std::strerror(code));
    qsizetype end = text.size();
    // Strips any mix from the end, so "Access denied. \n" becomes "Access denied"; full stops
    // inside the text stay.
    while (end > 0 && (text[end - 1].isSpace() || text[end - 1] == u'.'))
        --end;
    text.truncate(end);
    return text;
}

} // namespace saboq
