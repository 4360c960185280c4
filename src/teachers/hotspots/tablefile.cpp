// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tablefile.h"

#include "media/contentfile.h"
#include "primerdata/contentgeometry.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace saboq::hotspots {

// Loads and saves the geometry table at one path, using a stamp to notice changes made by others.
// open() stamps the file and parses it, or takes the built-in table when there is none. save()
// compares a fresh stamp with the remembered one, writes through the given FileWriter and stamps
// again. Call open() before save(): without it, an existing file counts as changed.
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
    // An unreadable file keeps an empty hash; size and time still take part in the comparison.
    if (file.status.ok())
        stamp.hash = QCryptographicHash::hash(file.bytes, QCryptographicHash::Sha256);
    return stamp;
}

QString AtomicFileWriter::write(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // A short write counts as failure. The error text is fetched before cancelling, and the target
    // is not replaced.
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

TableFile::TableFile(QString path, FileWriter& writer) : m_path(std::move(path)), m_writer(writer) {}

TableFile::Opened TableFile::open()
{
    // Stamped before reading: if the file changes in between, the next save is refused instead of
    // overwriting content never loaded.
    m_stamp = FileStamp::of(m_path);
    if (!m_stamp.exists) {
        HotspotTableResult builtIn = HotspotTable::readEmbedded();
        return {std::move(builtIn.table), Source::BuiltIn, builtIn.error};
    }
    if (m_stamp.size > ContentGeometry::kMaxFileSize)
        return {
            {},
            Source::Folder,
            QStringLiteral("%1: %2 bayt, jadval uchun juda katta (%3 MB dan oshmasligi kerak); o'qilmadi.")
                .arg(m_path)
                .arg(m_stamp.size)
                .arg(ContentGeometry::kMaxFileSize / (1024 * 1024))};
    // The cap applies again here, since the file may have grown after it was stamped.
    const ContentFileBytes file = readContentFile(m_path, ContentGeometry::kMaxFileSize);
    if (!file.status.ok())
        return {{}, Source::Folder, QStringLiteral("%1: %2; o'qilmadi.").arg(m_path, file.status.textUz())};
    HotspotTableResult result = HotspotTable::parse(file.bytes);
    if (!result.ok())
        result.error = m_path + QStringLiteral(", ") + result.error;
    return {std::move(result.table), Source::Folder, result.error};
}

TableFile::SaveResult TableFile::save(const HotspotTable& table)
{
    // All stamp fields must agree, so even identical bytes rewritten with a new modification time
    // are refused. With no file then or now, the stamps match and the save creates it.
    if (FileStamp::of(m_path) != m_stamp)
        return {SaveStatus::ChangedOnDisk, {}};
    const QString error = m_writer.write(m_path, table.toTsv());
    // The old stamp stays, so a retry is checked against the same state.
    if (!error.isEmpty())
        return {SaveStatus::Failed, error};
    // Without a new stamp the next save would take this write for someone else's change.
    m_stamp = FileStamp::of(m_path);
    return {SaveStatus::Saved, {}};
}

} // namespace saboq::hotspots
