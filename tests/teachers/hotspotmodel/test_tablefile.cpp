// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "contentfiles.h"
#include "tablefile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>

using namespace saboq;
using namespace saboq::hotspots;

namespace {

// Empty both for an empty file and for one that cannot be opened, so a test that must tell these
// apart also asks QFile::exists().
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content; the bytes are on their way to the file system once the local QFile
// closes at the end. A failed QVERIFY returns from this helper only, and the calling test
// continues, marked as failed.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The ACL entries of path as getfacl prints them, one per line; empty when it cannot.
QString aclOf(const QString& path)
{
    QProcess getfacl;
    getfacl.start(QStringLiteral("getfacl"),
                  {QStringLiteral("--omit-header"), QStringLiteral("--absolute-names"), path});
    // waitForFinished() is false when getfacl could not be started, so the exit code is read only
    // after a real run.
    return getfacl.waitForFinished() && getfacl.exitCode() == 0
               ? QString::fromLocal8Bit(getfacl.readAllStandardOutput())
               : QString();
}

// Sets the umask for one test, and puts the old one back.
class ScopedUmask final
{
public:
    // umask() sets the new mask and returns the old one, so one call does both. The mask belongs
    // to the whole process, not to this object.
    explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) {}
    // As a destructor it also runs when a failed check returns early from the test, so the mask
    // does not leak into the next one.
    ~ScopedUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};

} // namespace

// The geometry file of a content folder: read, and saved over only when nobody changed it.
class TestTableFile final : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test, and before each data row, so each starts in a folder of
    // its own.
    void init();

    void absentFile_opensTheBuiltInTable_andSaveCreatesIt();
    void changedOnDisk_refusesToOverwrite_data();
    void changedOnDisk_refusesToOverwrite();
    void saveLeavesNoTemporaryFileBehind();
    void hugeFile_isRefusedUnread();
    void specialFile_isRefusedAtOnce_data();
    void specialFile_isRefusedAtOnce();
    void firstOverwrite_keepsTheOldFileBeside_data();
    void firstOverwrite_keepsTheOldFileBeside();
    void saveError_namesTheCause_data();
    void saveError_namesTheCause();
    void folderInOtherLetterCase_isWhereTheTableIsReadAndSaved_data();
    void folderInOtherLetterCase_isWhereTheTableIsReadAndSaved();
    void newFile_keepsTheGroupsWriteRightOfTheFoldersAcl_data();
    void newFile_keepsTheGroupsWriteRightOfTheFoldersAcl();
    void replacedFile_keepsItsMode_data();
    void replacedFile_keepsItsMode();

private:
    // Held by pointer so that init() can replace it; dropping the old QTemporaryDir deletes its
    // folder and what the last test left there.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    HotspotTable m_builtIn;
    AtomicFileWriter m_writer;
};

void TestTableFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("hotspots.tsv"));
    m_builtIn = HotspotTable::readEmbedded().table;
}

void TestTableFile::absentFile_opensTheBuiltInTable_andSaveCreatesIt()
{
    // Nothing exists at m_path yet. Opening falls back to the built-in table without an error and
    // without creating the file; only save() writes it.
    TableFile file(m_path, m_writer);
    const TableFile::Opened opened = file.open();
    QCOMPARE(opened.source, TableFile::Source::BuiltIn);
    QVERIFY(opened.error.isEmpty());
    QCOMPARE(opened.table.hotspots().size(), 1583);
    QVERIFY(!QFile::exists(m_path));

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
    QTest::newRow("file appeared") << false << "create";
}

void TestTableFile::changedOnDisk_refusesToOverwrite()
{
    QFETCH(bool, existedAtOpen);
    QFETCH(QString, change);
    const QByteArray original = m_builtIn.toTsv();
    if (existedAtOpen)
        writeFile(m_path, original);
    // Needed by the "rewrite" case alone. When the file does not exist yet this is an invalid
    // time, and it is not used.
    const QDateTime openedTime = QFileInfo(m_path).lastModified();
    TableFile file(m_path, m_writer);
    QVERIFY(file.open().error.isEmpty());

    QByteArray other = original;
    if (change == "rewrite") {
        // One digit changes, 251 to 252, so the size stays the same and cannot give the change
        // away.
        other.replace("01.1\t1\t251", "01.1\t1\t252");
        QCOMPARE(other.size(), original.size());
        writeFile(m_path, other);
        // Even with the old size and time on it, the content tells.
        QFile touched(m_path);
        // ReadWrite and not WriteOnly, which would empty the file. setFileTime() needs the file to
        // be open.
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(openedTime, QFileDevice::FileModificationTime));
        touched.close();
        // Makes sure the file system really took the old time; otherwise a newer time could be
        // what save() noticed.
        QCOMPARE(QFileInfo(m_path).lastModified(), openedTime);
    } else if (change == "remove") {
        QVERIFY(QFile::remove(m_path));
    } else {
        // The bytes here equal the table about to be saved, yet the save must be refused: a file
        // that appeared after open() is a change whatever it holds.
        writeFile(m_path, other);
    }
    // Taken right before the save, so the comparison below shows that a refused save wrote
    // nothing.
    const QByteArray before = contentOf(m_path);

    QCOMPARE(file.save(m_builtIn).status, TableFile::SaveStatus::ChangedOnDisk);
    QCOMPARE(contentOf(m_path), before);
    // The content reads as empty for a removed file and for an empty one, so this check is what
    // shows that save() did not create it again.
    QCOMPARE(QFile::exists(m_path), change != "remove");
}

void TestTableFile::saveLeavesNoTemporaryFileBehind()
{
    TableFile file(m_path, m_writer);
    file.open();
    QCOMPARE(file.save(m_builtIn).status, TableFile::SaveStatus::Saved);
    // QDir::Hidden brings in names that start with a dot, where a leftover temporary file could
    // otherwise go unseen.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("hotspots.tsv")});
}

void TestTableFile::hugeFile_isRefusedUnread()
{
    QFile huge(m_path);
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // The qint64 matters: 2 * 1024 * 1024 * 1024 is 2147483648, one more than a 32-bit int holds.
    QVERIFY(huge.resize(qint64(2) * 1024 * 1024 * 1024)); // sparse: no disk is used
    huge.close();
    TableFile file(m_path, m_writer);
    const TableFile::Opened opened = file.open();
    // The source is the folder even though nothing was read. Falling back to the built-in table
    // here would hide that a file is in the way.
    QCOMPARE(opened.source, TableFile::Source::Folder);
    QVERIFY2(opened.error.contains(QStringLiteral("juda katta")), qPrintable(opened.error));
    QVERIFY(opened.table.hotspots().isEmpty());
}

void TestTableFile::specialFile_isRefusedAtOnce_data()
{
    // Picks what the test puts at m_path; the second column is the exact phrase that the error
    // must contain.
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
    if (kind == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(m_path).constData(), 0600), 0);
    else if (kind == u"zero")
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), m_path));
    else if (kind == u"dangling")
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("gone.tsv")), m_path));
    else
        QVERIFY(QDir().mkpath(m_path));
    // Opening a pipe for reading normally waits for a writer, and there is none here, so open()
    // has to find out what kind of file it is before it reads.
    TableFile file(m_path, m_writer);
    const TableFile::Opened opened = file.open();
    // Holds for the dangling link too: QFile::exists() is false for it, but it must not be taken
    // for an absent file.
    QCOMPARE(opened.source, TableFile::Source::Folder);
    // arg() with both texts fills the two places in one pass, so a percent sign in the path would
    // not be taken for a place to fill.
    QCOMPARE(opened.error, QStringLiteral("%1: %2; o'qilmadi.").arg(m_path, what));
    QVERIFY(opened.table.hotspots().isEmpty());
}

void TestTableFile::firstOverwrite_keepsTheOldFileBeside_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QByteArray>("olderBackup"); // already beside it, or empty
    QTest::addColumn<QString>("expected");       // the copy made, or empty for none
    // The bytes the editor itself would write, which is the form that needs no copy.
    const QByteArray own = HotspotTable::readEmbedded().table.toTsv();
    QByteArray handWritten = own;
    // A blank after the position makes the bytes differ from the editor's own form. The leading
    // line break ties the match to the start of a line.
    handWritten.replace("\n01.1\t1\t", "\n01.1\t1 \t");
    QTest::newRow("in the editor's own form") << own << QByteArray() << "";
    QTest::newRow("written by hand") << handWritten << QByteArray() << "hotspots.tsv.bak";
    QTest::newRow("a line it could not read")
        << QByteArray(own + "oops\n") << QByteArray() << "hotspots.tsv.bak";
    // The name .bak is taken by other content, so the copy goes to .bak.1 and the older one stays.
    QTest::newRow("an older copy there") << handWritten << QByteArray("older\n") << "hotspots.tsv.bak.1";
    // The copy already there has the same bytes, so it is named as the backup and no second one is
    // made.
    QTest::newRow("the same copy there") << handWritten << handWritten << "hotspots.tsv.bak";
}

void TestTableFile::firstOverwrite_keepsTheOldFileBeside()
{
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, olderBackup);
    QFETCH(QString, expected);
    writeFile(m_path, old);
    if (!olderBackup.isEmpty())
        writeFile(m_path + QStringLiteral(".bak"), olderBackup);
    TableFile file(m_path, m_writer);
    // The result is not checked, because one row holds a line that cannot be read; saving over
    // such a file must still work and keep it.
    file.open();

    const TableFile::SaveResult first = file.save(m_builtIn);
    QCOMPARE(first.status, TableFile::SaveStatus::Saved);
    QCOMPARE(QFileInfo(first.backup).fileName(), expected);
    // The copy holds the bytes as they were on disk, not the table as it was parsed.
    if (!expected.isEmpty())
        QCOMPARE(contentOf(first.backup), old);
    if (!olderBackup.isEmpty())
        QCOMPARE(contentOf(m_path + QStringLiteral(".bak")), olderBackup);
    QCOMPARE(contentOf(m_path), m_builtIn.toTsv());
    // Over its own file the editor keeps no second copy.
    QVERIFY(file.save(m_builtIn).backup.isEmpty());

    // A file someone else wrote meanwhile is kept too when the teacher chooses to write over it.
    writeFile(m_path, "someone else's\n");
    QCOMPARE(file.save(m_builtIn).status, TableFile::SaveStatus::ChangedOnDisk);
    // overwrite() goes ahead where save() refused, but still makes the copy first. The copy's name
    // is not checked, as it depends on which names the row has already used.
    const TableFile::SaveResult over = file.overwrite(m_builtIn);
    QCOMPARE(over.status, TableFile::SaveStatus::Saved);
    QCOMPARE(contentOf(over.backup), QByteArray("someone else's\n"));
}

void TestTableFile::saveError_namesTheCause_data()
{
    QTest::addColumn<int>("errnum");
    QTest::addColumn<QString>("expected");
    QTest::newRow("disk full") << ENOSPC << "diskda bo'sh joy qolmagan";
    QTest::newRow("read-only disk") << EROFS << "disk faqat o'qish uchun ulangan";
    QTest::newRow("no right") << EACCES << "bu joyga yozishga ruxsatingiz yo'q";
    // A cause with no words of its own still says what it is, not only its number.
    QTest::newRow("anything else") << EXDEV << "tizim xatosi 18 (Invalid cross-device link)";
}

void TestTableFile::saveError_namesTheCause()
{
    QFETCH(int, errnum);
    QFETCH(QString, expected);
    // The error number is passed in directly, so no disk has to be full or read-only for the test.
    QCOMPARE(fileErrorUz(errnum), expected);
}

// Content copied from Windows: the table is read from, and saved into, the folders as they are
// named, never beside them in the letter case the program asks for.
void TestTableFile::folderInOtherLetterCase_isWhereTheTableIsReadAndSaved_data()
{
    // An ending slash means that just the folder is made; an empty text means that nothing is.
    QTest::addColumn<QString>("existing"); // the table already there, or only its folder
    QTest::addColumn<QString>("expected");
    QTest::newRow("table there") << "IMAGES/MUALLIM/HOTSPOTS.TSV"
                                 << "IMAGES/MUALLIM/HOTSPOTS.TSV";
    // The folder keeps the name found on disk, while the file, which does not exist yet, gets the
    // program's own lower-case name.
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
        // path() drops the part after the last slash: it gives the parent of a file name and, with
        // an ending slash, the folder itself, so one expression serves both kinds of row.
        QVERIFY(QDir(m_dir->path()).mkpath(QFileInfo(m_dir->filePath(existing)).path()));
        if (!existing.endsWith(u'/'))
            writeFile(m_dir->filePath(existing), m_builtIn.toTsv());
    }
    QCOMPARE(tableFile(m_dir->path()), QDir::toNativeSeparators(m_dir->filePath(expected)));
}

// The main() made here may stand before the last tests, since the class above already declares
// them. The .moc include stays at the end of the file.
QTEST_GUILESS_MAIN(TestTableFile)
// The package gives the content folder a default ACL that lets the teachers' group write: a file a
// teacher's tool makes there must keep that right (an explicit 0644 would set the mask to r--).
void TestTableFile::newFile_keepsTheGroupsWriteRightOfTheFoldersAcl_data()
{
    QTest::addColumn<QString>("made");
    QTest::newRow("the table") << QStringLiteral("hotspots.tsv");
    QTest::newRow("the old file's copy") << QStringLiteral("hotspots.tsv.bak");
    QTest::newRow("a copy saved elsewhere") << QStringLiteral("copy.tsv");
}

void TestTableFile::newFile_keepsTheGroupsWriteRightOfTheFoldersAcl()
{
    QFETCH(QString, made);
    // With this mask and no default ACL a new file would get 0666 less 022, which is 0644, without
    // the group's write right.
    const ScopedUmask umask(022);
    // A default ACL with an entry for a named group, here the process's own group id, which is
    // sure to be usable. Files made in the folder inherit it.
    const QString acl = QStringLiteral("u::rwx,g::rwx,o::rx,g:%1:rwx").arg(::getgid());
    // execute() returns a negative number when setfacl is not installed, so that also skips the
    // test.
    if (QProcess::execute(QStringLiteral("setfacl"),
                          {QStringLiteral("-d"), QStringLiteral("-m"), acl, m_dir->path()}) != 0)
        QSKIP("this file system takes no ACLs");
    TableFile file(m_path, m_writer);
    // Content that is not in the editor's own form makes overwrite() keep a copy, and that copy is
    // the file examined in this row.
    if (made == u"hotspots.tsv.bak")
        writeFile(m_path, "written by hand\n");
    file.open();
    // saveCopy() returns a text, and an empty one stands for success. The other two rows go
    // through overwrite().
    if (made == u"copy.tsv")
        QCOMPARE(file.saveCopy(m_builtIn, m_dir->filePath(made)), QString());
    else
        QCOMPARE(file.overwrite(m_builtIn).status, TableFile::SaveStatus::Saved);

    const QString path = m_dir->filePath(made);
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    // With an ACL the group digit of the mode shows the mask. A file made with 0666 under this
    // default ACL gets rw- for the owner, rw- as mask and r-- for others, so 0664; the umask plays
    // no part.
    QCOMPARE(info.st_mode & 0777, mode_t(0664));
    // The mask limits what the named group can do, so its write right counts only while the mask
    // has the w.
    QVERIFY2(aclOf(path).contains(QStringLiteral("mask::rw-")), qPrintable(aclOf(path)));
}

void TestTableFile::replacedFile_keepsItsMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("0600") << 0600;
    QTest::newRow("0640") << 0640;
    QTest::newRow("0664") << 0664;
}

void TestTableFile::replacedFile_keepsItsMode()
{
    QFETCH(int, mode);
    // A new file would come out as 0666 less 077, which is 0600, so 0640 and 0664 survive only if
    // the old file's mode is carried over to the new one.
    const ScopedUmask umask(077);
    writeFile(m_path, m_builtIn.toTsv());
    // chmod() is not subject to the umask, so the file starts with exactly the mode of the row.
    QCOMPARE(::chmod(QFile::encodeName(m_path).constData(), mode_t(mode)), 0);
    TableFile file(m_path, m_writer);
    const TableFile::Opened opened = file.open();
    QCOMPARE(file.save(opened.table).status, TableFile::SaveStatus::Saved);
    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(m_path).constData(), &info), 0);
    // The mask 07777 takes in the setuid, setgid and sticky bits too, so the save must not add any
    // of them.
    QCOMPARE(int(info.st_mode & 07777), mode);
}

#include "test_tablefile.moc"
