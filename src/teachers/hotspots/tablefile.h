// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "primerdata/hotspottable.h"

#include <QByteArray>
#include <QDateTime>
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

// Writes a whole file in one go. The real one never leaves a half-written file; a test hands in
// one that fails like a full disk.
class FileWriter
{
public:
    virtual ~FileWriter() = default;
    // An error in plain words, or an empty string once the file holds bytes.
    virtual QString write(const QString& path, const QByteArray& bytes) = 0;
};

// Writes to a temporary file beside the target and renames it over the target only once every
// byte is on disk (QSaveFile), so a crash or a full disk leaves the old file as it was.
class AtomicFileWriter final : public FileWriter
{
public:
    QString write(const QString& path, const QByteArray& bytes) override;
};

// The geometry file of a content folder: read once, saved over only while nobody else has
// changed it since.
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
        QString error; // the reader's error about the folder's file; the table is then empty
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
        QString error; // for Failed
    };

    TableFile(QString path, FileWriter& writer);

    const QString& path() const { return m_path; }
    // Reads the file (or the built-in table when there is none) and remembers what it was.
    Opened open();
    SaveResult save(const HotspotTable& table);

private:
    QString m_path;
    FileWriter& m_writer;
    FileStamp m_stamp;
};

} // namespace saboq::hotspots
