// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "primerdata/hotspottable.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace saboq::hotspots {

// What a file was when it was last read or written: a later save compares it with the disk.
struct FileStamp
{
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;
    QByteArray hash; // SHA-256 of the content

    bool operator==(const FileStamp&) const = default;
    static FileStamp of(const QString& path);
};

// The cause of a failed file operation, in plain Uzbek, from the system's error number: never
// the number alone and never "unknown error".
QString fileErrorUz(int errnum);

// Writes a whole file in one go. The real one never leaves a half-written file; a test hands in
// one that fails like a full disk.
class FileWriter
{
public:
    virtual ~FileWriter() = default;
    // An error in plain words, or an empty string once the file holds bytes.
    virtual QString write(const QString& path, const QByteArray& bytes) = 0;
};

// Writes to a temporary file beside the target, flushes it to the disk and renames it over the
// target only then, so a crash or a full disk leaves the old file as it was. Written with the
// system calls themselves, so a failure is told by its error number (QSaveFile's text can be
// "Unknown error" for a full disk). A new file gets the rights the folder's default ACL and the
// user's umask give it, as any program's new file does (the teachers' group keeps its write right);
// a file written over keeps the old one's mode.
class AtomicFileWriter final : public FileWriter
{
public:
    QString write(const QString& path, const QByteArray& bytes) override;
};

// What the one save of a geometry table file did.
struct TableWrite
{
    QString error;             // in Uzbek; empty once the new table is in place
    bool backupFailed = false; // the error is the backup's: nothing was written
    QString backup;            // the old file's copy beside it, when one was asked for
    bool backupMade = false;   // false: a copy holding the same bytes was there already
};

// Writes a table over path atomically. With old, the file's bytes as they stand, they are kept
// beside it first: hotspots.tsv.bak, then hotspots.tsv.bak.1, ... An older copy is never written
// over, a copy already holding these bytes is not made twice, and nothing is written when the copy
// cannot be made.
TableWrite writeTableFile(const QString& path, const QByteArray& bytes, const QByteArray* old,
                          FileWriter& writer);

// A line of the folder's table that could not be read: the rest of the table is read all the same.
struct UnreadLine
{
    int line = 0;
    QString page; // the page it seems to belong to; empty when even that is unclear
    QString textUz;
};

// The geometry file of a content folder: read once, saved over only while nobody else has
// changed it since, and kept aside once before the editor first writes over a file it did not
// write itself or could not read whole.
class TableFile final
{
public:
    enum class Source
    {
        Folder,  // the folder's own file
        BuiltIn, // no file in the folder: the table built into the courseware
    };
    struct Opened
    {
        HotspotTable table;
        Source source = Source::BuiltIn;
        QString error;                 // why the file could not be read at all; the table is then empty
        QList<UnreadLine> unreadLines; // lines left out of a table read in part: the first of them
        qsizetype moreUnreadLines = 0; // and how many after those
    };
    enum class SaveStatus
    {
        Saved,
        ChangedOnDisk, // refused: the file is not what was read
        Failed,        // the old file is untouched
    };
    struct SaveResult
    {
        SaveStatus status = SaveStatus::Failed;
        QString error;  // for Failed
        QString backup; // the old file's copy kept before this save, if one was made
    };

    TableFile(QString path, FileWriter& writer);

    const QString& path() const { return m_path; }
    // Reads the file (or the built-in table when there is none) and remembers what it was.
    Opened open();
    // Why a save into the folder cannot succeed (no right to write there, a read-only disk),
    // in Uzbek; empty when it can be tried.
    QString writeProblem() const;
    // The error number behind writeProblem(); 0 when there is none.
    int writeErrno() const;
    // Refuses when the file changed on disk since it was read or last saved.
    SaveResult save(const HotspotTable& table);
    // Writes over whatever is on disk now (after the teacher chose so), keeping it aside first.
    SaveResult overwrite(const HotspotTable& table);
    // Writes a copy anywhere; the folder's file and what is known of it stay as they were.
    QString saveCopy(const HotspotTable& table, const QString& path);

private:
    SaveResult write(const HotspotTable& table);

    QString m_path;
    FileWriter& m_writer;
    FileStamp m_stamp;
    // The content on disk that is safe to write over without a copy: what was read whole in the
    // editor's own form, or what the editor wrote itself.
    QByteArray m_ownHash;
};

} // namespace saboq::hotspots
