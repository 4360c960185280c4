// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tablefile.h"

#include "media/contentfile.h"
#include "primerdata/contentgeometry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace saboq::hotspots {

namespace {

// Reads, saves and backs up the hotspot table of a content folder. open takes a stamp of the file,
// parses it and records its hash when the bytes are exactly what toTsv would write. save compares
// a fresh stamp with the remembered one and stops when they differ, while overwrite skips that
// check. Both then go through writeTableFile, which puts the old bytes aside when asked and hands
// the new ones to the FileWriter. open has to run before save, since a stamp never filled in
// matches nothing but a missing file.
QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QByteArray contentOf(const QString& path)
{
    return readContentFile(path, ContentGeometry::kMaxFileSize).bytes;
}

// The deepest folder on the way to path that exists: where a new file or folder would be made.
QString existingFolder(const QString& path)
{
    QFileInfo info(QFileInfo(path).absolutePath());
    // Climbs one folder per turn: for /a/b/c/t.tsv with only /a present it goes from /a/b/c to
    // /a/b to /a. The root, or a path that is its own parent, ends the loop, which could otherwise
    // run on forever.
    while (!info.exists() && !info.isRoot() && info.absoluteFilePath() != info.absolutePath())
        info = QFileInfo(info.absolutePath());
    return info.absoluteFilePath();
}

} // namespace

FileStamp FileStamp::of(const QString& path)
{
    FileStamp stamp;
    const QFileInfo info(path);
    // A dangling link is there, to be reported, not taken for a table yet to be made.
    if (!info.exists() && !info.isSymLink())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modified = info.lastModified();
    // Only a regular file is read, never past the cap: a pipe or a device has no content to stamp.
    const ContentFileBytes file = readContentFile(path, ContentGeometry::kMaxFileSize);
    // The hash stays empty for a file that is there but cannot be read; stamps of such a file
    // still differ by size and time.
    if (file.status.ok())
        stamp.hash = QCryptographicHash::hash(file.bytes, QCryptographicHash::Sha256);
    return stamp;
}

QString fileErrorUz(int errnum)
{
    switch (errnum) {
    case ENOSPC:
        return QStringLiteral("diskda bo'sh joy qolmagan");
    case EDQUOT:
        return QStringLiteral("sizga ajratilgan disk joyi tugagan");
    case EACCES:
    case EPERM:
        return QStringLiteral("bu joyga yozishga ruxsatingiz yo'q");
    case EROFS:
        return QStringLiteral("disk faqat o'qish uchun ulangan");
    case ENOENT:
        return QStringLiteral("bunday papka yo'q");
    case ENOTDIR:
        return QStringLiteral("yo'lning bir qismi papka emas");
    case EISDIR:
        return QStringLiteral("bu nom bilan papka turibdi");
    case EIO:
        return QStringLiteral(
            "diskni o'qish yoki yozishda xato (disk yoki fleshka shikastlangan bo'lishi mumkin)");
    case ENAMETOOLONG:
        return QStringLiteral("fayl nomi juda uzun");
    case EFBIG:
        return QStringLiteral("fayl bu disk uchun juda katta");
    case ENODEV:
    case ENXIO:
        return QStringLiteral("disk uzilgan");
    default:
        // A number without a text of its own is given with the system's message: 24 on Linux, in
        // an English locale, reads "tizim xatosi 24 (Too many open files)".
        return QStringLiteral("tizim xatosi %1 (%2)")
            .arg(errnum)
            .arg(QString::fromLocal8Bit(std::strerror(errnum)));
    }
}

// Returns at the first step that fails, with the text for its errno. Once the temporary file
// exists, each failure also removes it, and path itself is touched by nothing but the rename.
QString AtomicFileWriter::write(const QString& path, const QByteArray& bytes)
{
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        return fileErrorUz(errno);
    // Created with 0666 and left so (no mkstemp, whose 0600, nor an fchmod to a narrower mode): an
    // explicit mode sets the ACL mask to its group bits and takes the group's write right away.
    int fd = -1;
    QByteArray temporary;
    // O_EXCL refuses a name that is taken, and only EEXIST earns another try with a new random
    // name. attempt starts at 0, so the 101st clash in a row is returned as an error.
    for (int attempt = 0; fd < 0; ++attempt) {
        // Gives a hidden name such as .hotspots.tsv.0012ab3f, the number padded to eight hex
        // digits. It lies in the target's own folder because rename cannot move a file to another
        // file system.
        temporary = QFile::encodeName(
            target.absolutePath() + QStringLiteral("/.") + target.fileName() +
            QStringLiteral(".%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100))
            return fileErrorUz(errno);
    }
    // errnum comes in by value, so the caller's errno is read before close and unlink can change
    // it.
    const auto fail = [&](int errnum) {
        ::close(fd);
        ::unlink(temporary.constData());
        return fileErrorUz(errnum);
    };
    // The new file keeps the old one's permissions, as a file written over in place would.
    struct stat old
    {
    };
    // When path does not exist yet, or is no regular file, the mode open gave stays. The mask
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type.
    if (::stat(QFile::encodeName(path).constData(), &old) == 0 && S_ISREG(old.st_mode) &&
        ::fchmod(fd, old.st_mode & 07777) != 0)
        return fail(errno);
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than it is offered: with 10000 to write and 4096 taken, the
        // next turn offers the 5904 that follow.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 sets no errno, so it is reported as a full disk; going on instead could
        // loop without end.
        if (n <= 0)
            return fail(n < 0 ? errno : ENOSPC);
        done += n;
    }
    if (::fsync(fd) != 0)
        return fail(errno);
    // close can report a write error that was held back, so it is checked before the rename. fail
    // is not used from here on, as it would close the descriptor a second time.
    if (::close(fd) != 0) {
        const int errnum = errno;
        ::unlink(temporary.constData());
        return fileErrorUz(errnum);
    }
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int errnum = errno;
        ::unlink(temporary.constData());
        return fileErrorUz(errnum);
    }
    return {};
}

TableWrite writeTableFile(const QString& path, const QByteArray& bytes, const QByteArray* old,
                          FileWriter& writer)
{
    TableWrite done;
    if (old != nullptr) {
        const QByteArray oldHash = sha256(*old);
        for (int n = 0;; ++n) {
            const QString backup =
                path + QStringLiteral(".bak") + (n == 0 ? QString() : QStringLiteral(".%1").arg(n));
            // A dangling link counts as taken: the copy never goes where a link points.
            if (QFileInfo::exists(backup) || QFileInfo(backup).isSymLink()) {
                // A taken name is reused only when its content can be read and hashes the same as
                // old; otherwise the loop goes on to the next number. If .bak differs and .bak.1
                // matches, backup names .bak.1 and backupMade stays false.
                const ContentFileBytes existing = readContentFile(backup, ContentGeometry::kMaxFileSize);
                if (!existing.status.ok() || sha256(existing.bytes) != oldHash)
                    continue;
                done.backup = backup;
                break;
            }
            if (QString error = writer.write(backup, *old); !error.isEmpty()) {
                done.error = std::move(error);
                done.backupFailed = true;
                return done;
            }
            done.backup = backup;
            done.backupMade = true;
            break;
        }
    }
    // backupFailed stays false here, which lets TableFile::write tell a failed table from a failed
    // copy. backup may be set although error is too.
    done.error = writer.write(path, bytes);
    return done;
}

TableFile::TableFile(QString path, FileWriter& writer) : m_path(std::move(path)), m_writer(writer) {}

TableFile::Opened TableFile::open()
{
    // Taken before the content is read, so a change that lands in between shows up as a difference
    // at the next save.
    m_stamp = FileStamp::of(m_path);
    // Cleared first, so that each early return below leaves the file marked as not the editor's
    // own.
    m_ownHash.clear();
    if (!m_stamp.exists) {
        HotspotTableResult builtIn = HotspotTable::readEmbedded();
        return {std::move(builtIn.table), Source::BuiltIn, builtIn.error, {}};
    }
    if (m_stamp.size > ContentGeometry::kMaxFileSize)
        return {
            {},
            Source::Folder,
            QStringLiteral("%1: %2 bayt, jadval uchun juda katta (%3 MB dan oshmasligi kerak); o'qilmadi.")
                .arg(m_path)
                .arg(m_stamp.size)
                .arg(ContentGeometry::kMaxFileSize / (1024 * 1024)),
            {}};
    const ContentFileBytes file = readContentFile(m_path, ContentGeometry::kMaxFileSize);
    if (!file.status.ok())
        return {
            {}, Source::Folder, QStringLiteral("%1: %2; o'qilmadi.").arg(m_path, file.status.textUz()), {}};
    const QByteArray& bytes = file.bytes;
    HotspotTableLines read = HotspotTable::parseLines(bytes);
    Opened opened{std::move(read.table), Source::Folder, {}, {}};
    if (read.whole()) {
        // Reading every line is not enough: a table that parses whole but is laid out differently
        // would lose that layout when rewritten. Its m_ownHash stays empty, and the next write
        // keeps a copy.
        if (opened.table.toTsv() == bytes)
            m_ownHash = m_stamp.hash;
        return opened;
    }
    if (opened.table.hotspots().isEmpty()) {
        // Not one row could be read (no header, not a table at all): there is nothing to mend.
        opened.error = QStringLiteral("%1: %2").arg(m_path, read.errors.constFirst().textUz);
        return opened;
    }
    for (const TableLineError& error : read.errors)
        opened.unreadLines.append({error.line, error.page, error.textUz});
    opened.moreUnreadLines = read.moreErrors;
    return opened;
}

int TableFile::writeErrno() const
{
    const QString folder = existingFolder(m_path);
    // Creating and renaming files in a folder takes both write and search rights. access asks the
    // system itself, so a disk mounted read-only is noticed as well as a missing permission.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return errno;
    return 0;
}

QString TableFile::writeProblem() const
{
    const int errnum = writeErrno();
    return errnum == 0 ? QString() : fileErrorUz(errnum);
}

TableFile::SaveResult TableFile::write(const HotspotTable& table)
{
    // The file on disk is kept aside unless the editor read it whole in its own form or wrote it itself.
    const QByteArray old = contentOf(m_path);
    const FileStamp now = FileStamp::of(m_path);
    const bool keepOld = now.exists && (m_ownHash.isEmpty() || now.hash != m_ownHash);
    const QByteArray bytes = table.toTsv();
    const TableWrite done = writeTableFile(m_path, bytes, keepOld ? &old : nullptr, m_writer);
    if (done.backupFailed)
        return {SaveStatus::Failed,
                QStringLiteral("eski faylning nusxasini yonida saqlab bo'lmadi: %1").arg(done.error),
                {}};
    if (!done.error.isEmpty())
        return {SaveStatus::Failed, done.error, done.backup};
    // Without a fresh stamp the next save would take the editor's own write for somebody else's
    // change.
    m_stamp = FileStamp::of(m_path);
    m_ownHash = sha256(bytes);
    return {SaveStatus::Saved, {}, done.backup};
}

TableFile::SaveResult TableFile::save(const HotspotTable& table)
{
    // Presence, size, time and hash are all compared. A file touched without a change of content
    // is therefore refused too, and so is one that has appeared since the built-in table was
    // opened.
    if (FileStamp::of(m_path) != m_stamp)
        return {SaveStatus::ChangedOnDisk, {}, {}};
    return write(table);
}

TableFile::SaveResult TableFile::overwrite(const HotspotTable& table)
{
    return write(table);
}

QString TableFile::saveCopy(const HotspotTable& table, const QString& path)
{
    return m_writer.write(path, table.toTsv());
}

} // namespace saboq::hotspots
