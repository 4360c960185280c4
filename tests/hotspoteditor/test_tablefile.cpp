// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "contentfiles.h"
#include "tablefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace saboq;
using namespace saboq::hotspots;

namespace {

// An absent or unreadable file gives the same empty result as an empty one, so a test that cares
// about the difference must also ask whether the file exists.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed QVERIFY leaves just this helper: the failure is recorded, but the calling test runs on.
// Truncating keeps the tail of a longer old file from surviving.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// The geometry file of a content folder: read, and saved over only when nobody changed it.
class TestTableFile final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and before each of its data rows.
    void init();

    void absentFile_opensTheBuiltInTable_andSaveCreatesIt();
    void changedOnDisk_refusesToOverwrite_data();
    void changedOnDisk_refusesToOverwrite();
    void saveLeavesNoTemporaryFileBehind();
    void hugeFile_isRefusedUnread();
    void specialFile_isRefusedAtOnce_data();
    void specialFile_isRefusedAtOnce();
    void folderInOtherLetterCase_isWhereTheTableIsReadAndSaved_data();
    void folderInOtherLetterCase_isWhereTheTableIsReadAndSaved();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    HotspotTable m_builtIn;
    AtomicFileWriter m_writer;
};

void TestTableFile::init()
{
    // Replacing the old QTemporaryDir deletes its folder, so no row sees files left by the one
    // before.
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("hotspots.tsv"));
    m_builtIn = HotspotTable::readEmbedded().table;
}

void TestTableFile::absentFile_opensTheBuiltInTable_andSaveCreatesIt()
{
    TableFile file(m_path, m_writer);
    // An absent file is not an error: the built-in table is opened in its place, and nothing is
    // written until the first save.
    const TableFile::Opened opened = file.open();
    QCOMPARE(opened.source, TableFile::Source::BuiltIn);
    QVERIFY(opened.error.isEmpty());
    QCOMPARE(opened.table.hotspots().size(), 1583);
    QVERIFY(!QFile::exists(m_path));

    // The file was absent at open and still is, so nobody else's work can be lost and the save
    // goes ahead.
    QCOMPARE(file.save(opened.table).status, TableFile::SaveStatus::Saved);
    QCOMPARE(contentOf(m_path), m_builtIn.toTsv());
    // A second save over its own file is not a change by someone else.
    QCOMPARE(file.save(opened.table).status, TableFile::SaveStatus::Saved);
}

void TestTableFile::changedOnDisk_refusesToOverwrite_data()
{
    QTest::addColumn<bool>("existedAtOpen");
    QTest::addColumn<QString>("change");
    QTest::newRow("same size, other bytes") << true << "rewrite";
    QTest::newRow("file removed") << true << "remove";
    // The file that appears here holds the very bytes the save would write, and the save must
    // still refuse.
    QTest::newRow("file appeared") << false << "create";
}

void TestTableFile::changedOnDisk_refusesToOverwrite()
{
    QFETCH(bool, existedAtOpen);
    QFETCH(QString, change);
    const QByteArray original = m_builtIn.toTsv();
    if (existedAtOpen)
        writeFile(m_path, original);
    // Taken before the change so the rewrite row can put it back. Where the file does not exist
    // yet the time is invalid, and that row does not use it.
    const QDateTime openedTime = QFileInfo(m_path).lastModified();
    TableFile file(m_path, m_writer);
    // Opening must come before the change below, since save compares the disk with what was found
    // at open.
    QVERIFY(file.open().error.isEmpty());

    QByteArray other = original;
    if (change == "rewrite") {
        // One digit is swapped for another, 251 for 252, so the size stays the same and cannot
        // give the change away.
        other.replace("01.1\t1\t251", "01.1\t1\t252");
        QCOMPARE(other.size(), original.size());
        writeFile(m_path, other);
        // Even with the old size and time on it, the content tells.
        QFile touched(m_path);
        // setFileTime needs an open file, and ReadWrite opens it without emptying it.
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(openedTime, QFileDevice::FileModificationTime));
        touched.close();
        QCOMPARE(QFileInfo(m_path).lastModified(), openedTime);
    } else if (change == "remove") {
        QVERIFY(QFile::remove(m_path));
    } else {
        writeFile(m_path, other);
    }
    // Read just before the save, to show that a refused save leaves the bytes as they were.
    const QByteArray before = contentOf(m_path);

    QCOMPARE(file.save(m_builtIn).status, TableFile::SaveStatus::ChangedOnDisk);
    QCOMPARE(contentOf(m_path), before);
    // contentOf cannot tell a removed file from an empty one, so existence is checked as well: a
    // refused save must not bring the removed file back.
    QCOMPARE(QFile::exists(m_path), change != "remove");
}

void TestTableFile::saveLeavesNoTemporaryFileBehind()
{
    TableFile file(m_path, m_writer);
    file.open();
    QCOMPARE(file.save(m_builtIn).status, TableFile::SaveStatus::Saved);
    // Hidden entries are listed too, or a temporary file with a leading dot would go unnoticed.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("hotspots.tsv")});
}

void TestTableFile::hugeFile_isRefusedUnread()
{
    QFile huge(m_path);
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // The first factor is a qint64 because the product, 2147483648, is one more than a 32-bit int
    // can hold.
    QVERIFY(huge.resize(qint64(2) * 1024 * 1024 * 1024)); // sparse: no disk is used
    huge.close();
    TableFile file(m_path, m_writer);
    const TableFile::Opened opened = file.open();
    // The source stays Folder and the table empty: a file that is there but refused must not be
    // passed off as the built-in table.
    QCOMPARE(opened.source, TableFile::Source::Folder);
    QVERIFY2(opened.error.contains(QStringLiteral("juda katta")), qPrintable(opened.error));
    QVERIFY(opened.table.hotspots().isEmpty());
}

void TestTableFile::specialFile_isRefusedAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("what");
    // A pipe blocked the open, /dev/zero was hashed without end.
    QTest::newRow("named pipe") << "fifo"
                                << "nomli kanal (FIFO), fayl emas";
    QTest::newRow("link to /dev/zero") << "zero"
                                       << "belgili qurilmaga havola, fayl emas";
    QTest::newRow("dangling link") << "dangling"
                                   << "mavjud bo'lmagan faylga havola";
    QTest::newRow("folder") << "folder"
                            << "papka, fayl emas";
}

void TestTableFile::specialFile_isRefusedAtOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, what);
    // Each kind puts a different object where the table file should be. All of them must be
    // recognised before any reading: a pipe without a writer blocks the open, and /dev/zero has no
    // end.
    if (kind == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(m_path).constData(), 0600), 0);
    else if (kind == u"zero")
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), m_path));
    else if (kind == u"dangling")
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("gone.tsv")), m_path));
    else
        QVERIFY(QDir().mkpath(m_path));
    TableFile file(m_path, m_writer);
    const TableFile::Opened opened = file.open();
    QCOMPARE(opened.source, TableFile::Source::Folder);
    // The whole message is compared, so it must name both the path and what was found there.
    QCOMPARE(opened.error, QStringLiteral("%1: %2; o'qilmadi.").arg(m_path, what));
    QVERIFY(opened.table.hotspots().isEmpty());
}

// Content copied from Windows: the table is read from, and saved into, the folders as they are
// named, never beside them in the letter case the program asks for.
void TestTableFile::folderInOtherLetterCase_isWhereTheTableIsReadAndSaved_data()
{
    QTest::addColumn<QString>("existing"); // the table already there, or only its folder
    QTest::addColumn<QString>("expected");
    QTest::newRow("table there") << "IMAGES/MUALLIM/HOTSPOTS.TSV"
                                 << "IMAGES/MUALLIM/HOTSPOTS.TSV";
    // The folders keep the spelling they have on disk, and just the new file gets the program's
    // own spelling.
    QTest::newRow("only its folder") << "IMAGES/MUALLIM/"
                                     << "IMAGES/MUALLIM/hotspots.tsv";
    QTest::newRow("no folder yet") << ""
                                   << "Images/Muallim/hotspots.tsv";
}

void TestTableFile::folderInOtherLetterCase_isWhereTheTableIsReadAndSaved()
{
    QFETCH(QString, existing);
    QFETCH(QString, expected);
    if (!existing.isEmpty()) {
        // Taking the parent path gives IMAGES/MUALLIM both for the table's full name and for the
        // folder with its closing slash, so one call serves both rows.
        QVERIFY(QDir(m_dir->path()).mkpath(QFileInfo(m_dir->filePath(existing)).path()));
        if (!existing.endsWith(u'/'))
            writeFile(m_dir->filePath(existing), m_builtIn.toTsv());
    }
    // The expected path is turned into native separators because tableFile returns it in that
    // form.
    QCOMPARE(tableFile(m_dir->path()), QDir::toNativeSeparators(m_dir->filePath(expected)));
}

QTEST_GUILESS_MAIN(TestTableFile)
#include "test_tablefile.moc"
