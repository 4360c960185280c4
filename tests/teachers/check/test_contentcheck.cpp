// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "contentcheck.h"
#include "media/audio/sdlaudioservice.h"
#include "primerdata/hotspottable.h"
#include "primerdata/pagecatalogue.h"
#include "scannedpage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace saboq;

// Tests the content check at two levels: in process, through checkContent() and its report, and as
// a separate program judged by its exit code and printed text. Sample pages are drawn once; before
// each test and each data row a complete content folder of 1615 files is built from them, and the
// test then damages it in a known way. The separate program may add a line on pages it could not
// judge, so tests of its output pick that line out first and build the expected text around it.
// Environment variables name the fixtures, the page-drawing tool and the checker.
Q_DECLARE_METATYPE(saboq::ContentProblem)

namespace {

// These three are written with forward slashes, as they are used on disk and in reports.
// expectedContent() gives the same files with backslashes.
const QString kClip = QStringLiteral("Muallim(sound)/08.1/08.1.06.mp3");
const QString kPicture = QStringLiteral("Images/Muallim/04.1.jpeg");
const QString kDocument = QStringLiteral("HTML/Tajwid/07.Qir. & Tajw. ilmi.htm");

// Turns a content path into one relative to a folder on disk. The copy is needed because replace()
// changes the string it is called on.
QString local(const QString& contentPath)
{
    return QString(contentPath).replace(u'\\', u'/');
}

// Creates the parent folders as needed and replaces what the file held. By default a failed check
// here marks the test as failed but returns from this helper alone, and the caller's next line
// still runs.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty, so a caller that must tell the two apart has to
// check. fillFolder() treats an empty result as a failure.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every expected file in place: one short tone for every clip, the sample page ./run draws for every
// page (so its built-in hotspots fit it), a line of HTML for every document.
void fillFolder(const QString& folder, const QString& samplePages)
{
    // Read once and written for every clip. The pictures are read one by one below, because each
    // page has its own drawing.
    const QByteArray clip =
        readAll(qEnvironmentVariable("SABOQ_TEST_FIXTURES") + QStringLiteral("/audio/tone440.mp3"));
    QVERIFY(!clip.isEmpty());
    for (const ContentFile& file : expectedContent()) {
        const QByteArray bytes = file.kind == ContentKind::Clip ? clip
                                 : file.kind == ContentKind::Picture
                                     ? readAll(samplePages + u'/' + local(file.path))
                                     : QByteArray("<p>sample</p>");
        // Stops at the first page the drawing tool did not produce, naming its content path.
        // Otherwise the folder would start out damaged and later counts would be wrong.
        QVERIFY2(!bytes.isEmpty(), qPrintable(file.path));
        writeFile(folder + u'/' + local(file.path), bytes);
    }
}

// Keeps the headers and half of the compressed data: libjpeg decodes the rest grey, with a warning.
void truncateJpeg(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = file.readAll();
    // FF D8 opens a JPEG and FF DA starts its compressed data, so a marker found at a position
    // above 0 has the headers before it. A result of -1 means there is no such marker.
    const qsizetype scan = bytes.indexOf(QByteArray("\xff\xda"));
    QVERIFY(scan > 0);
    // With the marker at byte 600 of a 10 600-byte file, 600 + 10 000 / 2 = 5 600 bytes remain.
    QVERIFY(file.resize(scan + (bytes.size() - scan) / 2));
}

// What identifies a finding, without its detail text. Tests compare these for equality and look at
// the detail separately, where a matching beginning is enough.
struct Finding
{
    QString course, folder, file;
    ContentProblem problem;
    bool operator==(const Finding&) const = default;
};

// Keeps the report's order, so an expected list has to be in that order too.
QList<Finding> findings(const ContentReport& report)
{
    QList<Finding> list;
    for (const ContentFinding& f : report.findings)
        list.append({f.course, f.folder, f.file, f.problem});
    return list;
}

// One line per finding for a failure message. The problem is shown as the number of its enum
// value.
QString describe(const QList<Finding>& list)
{
    QStringList lines;
    for (const Finding& f : list)
        lines << QStringLiteral("%1 | %2 | %3 | %4").arg(f.course, f.folder, f.file).arg(int(f.problem));
    return lines.join(u'\n');
}

// The exit code starts at -1, which stands for a run that gave no code of its own. The tests
// expect 0, 1 or 2 from the checker, so -1 fails each of those comparisons.
struct RunResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the checker on one folder and collects both output streams. The folder is passed as a
// single argument without a shell, so spaces and brackets in it need no quoting.
RunResult runChecker(const QString& folder)
{
    QProcess process;
    process.start(qEnvironmentVariable("SABOQ_CHECK"), {folder});
    // False both when the checker could not be started and when it is still running after 60
    // seconds. The caller then gets -1 and empty texts, and QProcess kills a running process in
    // its destructor.
    if (!process.waitForFinished(60'000))
        return {};
    // The exit code means something just for a normal exit, so a crash is reported as -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The line naming the pages whose pictures could not be read surely enough to judge their clicks,
// and the summary's words for them; both empty when there are none.
struct UnsurePages
{
    QString line;
    QString clause;
    QStringList pages;
};

// Finds the line by its whole wording. For a line that counts 2 pages and ends in "01.2, 04.1",
// the clause starts with "2 ta sahifada" and the list holds those two names. Callers test for an
// empty line to choose between the two possible summaries.
UnsurePages unsurePages(const QString& out)
{
    // Compiled once and kept. The multiline option lets ^ match after any line break, because this
    // line comes after others in the output.
    static const QRegularExpression line(
        QStringLiteral("^Ikkinchi muallim — (\\d+) ta sahifaning rasmi ishonchli o'qilmadi, joylar yozuvga "
                       "tushishini bilib bo'lmadi \\(xato topilmadi; saboq-hotspots bilan ko'zdan "
                       "kechiring\\): ([^\\n]*)\\n"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch found = line.match(out);
    if (!found.hasMatch())
        return {};
    // The first capture includes the line break, so the text can be put into an expected output as
    // it is, and an empty one adds nothing there.
    return {found.captured(0),
            QStringLiteral("%1 ta sahifada joylar yozuvga tushishini bilib bo'lmadi.").arg(found.captured(1)),
            found.captured(2).split(QStringLiteral(", "))};
}

} // namespace

class TestContentCheck final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void expectedContent_isEveryFileOfEveryCourse();
    void completeFolder_hasNoFindings();
    void damagedFile_isNamedWithItsProblem_data();
    void damagedFile_isNamedWithItsProblem();
    void missingFolder_isOneLine();
    void checker_namesExactlyTheBrokenFilesAndFails();
    void checker_refusesAFolderThatDoesNotExist();
    void checker_reportsTheFolderGeometry_data();
    void checker_reportsTheFolderGeometry();
    void checker_listsTheFirstOfMillionsOfBadLines();
    void checker_listsFilesFoundInAnotherLetterCaseAndPasses();
    void checker_warnsOfPagesWhoseHotspotsDoNotFit();
    void checker_namesPagesItCouldNotJudgeSurely();
    void schoolLessons_areListedAndCheckedLikeEveryDocument();

private:
    // Filled once and read by every init(), so it has to outlive the content folders made from it.
    QTemporaryDir m_samplePages;
    // Optional so that emplace() can destroy the folder of the test before, with its files, and
    // make a new one in its place.
    std::optional<QTemporaryDir> m_dir;
    // Decodes clips for the tests that call checkContent() directly. The separate checker process
    // does not use it.
    SdlAudioService m_audio;
};

// Qt Test runs this once before the tests, and a failure here keeps them from running. The tool
// gets the hotspot table, the item table and the folder to draw into.
void TestContentCheck::initTestCase()
{
    QProcess tool;
    tool.start(qEnvironmentVariable("SABOQ_SAMPLEPAGES"),
               {QStringLiteral(SABOQ_HOTSPOTS_TSV), QStringLiteral(SABOQ_ITEMS_TSV), m_samplePages.path()});
    QVERIFY(tool.waitForFinished(60000));
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
}

// Qt Test calls this before each data row as well, so one row's damage cannot reach the next.
void TestContentCheck::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    // After this the folder holds every expected file and no hotspots.tsv, so the built-in table
    // applies until a test writes one.
    fillFolder(m_dir->path(), m_samplePages.path());
}

// Fixes the list itself, without touching the disk: its size, the share of each course and kind,
// and some paths at the ends of the tables.
void TestContentCheck::expectedContent_isEveryFileOfEveryCourse()
{
    const QList<ContentFile> files = expectedContent();
    QMap<QPair<QString, ContentKind>, int> counts;
    QSet<QString> paths;
    for (const ContentFile& file : files) {
        ++counts[{file.course, file.kind}];
        paths.insert(file.path);
    }
    // A set drops duplicates, so equal sizes prove that no path is listed twice.
    QCOMPARE(paths.size(), files.size());
    // One opening clip, 62 pictures, 1463 clips and 37 + 52 documents make 1615, the number the
    // other tests expect.
    QCOMPARE(files.size(), 1 + 62 + 1463 + 37 + 52);
    QCOMPARE(counts.value({"Ochilish", ContentKind::Clip}), 1);
    QCOMPARE(counts.value({"Ikkinchi muallim", ContentKind::Picture}), PageCatalogue::kLessonCount);
    QCOMPARE(counts.value({"Ikkinchi muallim", ContentKind::Clip}), 1463);
    QCOMPARE(counts.value({"Tajwid", ContentKind::Document}), 37);
    QCOMPARE(counts.value({"O'qish asoslari", ContentKind::Document}), 52);
    // The clip the program opens at start, and both ends of each course's table.
    for (const char* path :
         {"Basm.mp3", "Muallim(sound)\\01.1\\01.03.mp3", "Images\\Muallim\\16.3.jpeg",
          "HTML\\Tajwid\\01.Kirish.htm", "HTML\\Tajwid\\37.Xotima.htm", "HTML\\Mabda-ul-qiroat1\\52.htm"})
        QVERIFY2(paths.contains(QString::fromLatin1(path)), path);
}

// An undamaged folder must give no findings, and the check must leave the process's working
// directory as it was.
void TestContentCheck::completeFolder_hasNoFindings()
{
    const QString before = QDir::currentPath();
    int lastProgress = 0;
    const ContentReport report =
        checkContent(m_dir->path(), expectedContent(), m_audio, [&](int checked, int total) {
            // Requires the count to rise by exactly one per call, so a skipped or repeated file
            // shows here. With the comparison after the check, the calls run from 1 to 1615.
            QCOMPARE(checked, lastProgress + 1);
            QCOMPARE(total, 1615);
            lastProgress = checked;
        });
    QVERIFY2(report.complete(), qPrintable(describeReport(report)));
    QCOMPARE(report.checked, 1615);
    QCOMPARE(lastProgress, 1615);
    QCOMPARE(QDir::currentPath(), before);
    QCOMPARE(summaryLine(report),
             QStringLiteral("%1: 1 615 ta fayl tekshirildi, yo'q yoki buzilgani yo'q: papka to'liq.")
                 .arg(QDir::toNativeSeparators(m_dir->path())));
}

// The damage column is a key into the chain of branches in the test below. The detail column is
// the beginning of the expected detail; left empty, it means the finding must have none.
void TestContentCheck::damagedFile_isNamedWithItsProblem_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("course");
    // An enum can be a test column because the metatype declaration at the top lets Qt store it in
    // a QVariant.
    QTest::addColumn<ContentProblem>("problem");
    QTest::addColumn<QString>("detail");

    const QString primer = QStringLiteral("Ikkinchi muallim");
    QTest::newRow("clip deleted") << kClip << "delete" << primer << ContentProblem::Missing << "";
    QTest::newRow("clip of text") << kClip << "text" << primer << ContentProblem::Damaged
                                  << "MP3 emas: bu matn fayli";
    // This clip lies at the top of the content folder, so its finding has an empty folder name.
    QTest::newRow("opening recitation empty")
        << "Basm.mp3"
        << "empty"
        << "Ochilish" << ContentProblem::Damaged << "MP3 emas: bu bo'sh fayl";
    QTest::newRow("clip a folder") << kClip << "folder" << primer << ContentProblem::Unreadable
                                   << "papka, fayl emas";
    QTest::newRow("picture truncated")
        << kPicture << "truncate" << primer << ContentProblem::PartlyDamaged << "";
    QTest::newRow("picture of text") << kPicture << "text" << primer << ContentProblem::Damaged
                                     << "JPEG emas: bu matn fayli";
    QTest::newRow("picture a PNG named .jpeg")
        << kPicture << "png" << primer << ContentProblem::Damaged << "JPEG emas: bu PNG rasm";
    // The cut comes so early that nothing can be decoded, which makes this Damaged, where a
    // picture cut halfway through its data is PartlyDamaged. The expected text stops before the
    // library's error number.
    QTest::newRow("picture a JPEG cut in its header")
        << kPicture << "header" << primer << ContentProblem::Damaged
        << "JPEG fayli buzilgan, uni ochib bo'lmaydi (libjpeg xatosi #";
    QTest::newRow("picture deleted") << kPicture << "delete" << primer << ContentProblem::Missing << "";
    QTest::newRow("document renamed") << kDocument << "rename"
                                      << "Tajwid" << ContentProblem::Missing << "";
    // Each would have hung the check (a pipe in open(), /dev/zero in the read) before.
    QTest::newRow("clip a named pipe")
        << kClip << "fifo" << primer << ContentProblem::Unreadable << "nomli kanal (FIFO), fayl emas";
    QTest::newRow("picture a link to /dev/zero") << kPicture << "zero" << primer << ContentProblem::Unreadable
                                                 << "belgili qurilmaga havola, fayl emas";
    QTest::newRow("document a named pipe")
        << kDocument << "fifo"
        << "Tajwid" << ContentProblem::Unreadable << "nomli kanal (FIFO), fayl emas";
    // A link without a target counts as Missing, as a deleted file does, but its detail tells the
    // two apart.
    QTest::newRow("clip a dangling link")
        << kClip << "dangling" << primer << ContentProblem::Missing << "mavjud bo'lmagan faylga havola";
    // Each a clip the decoder took before, resyncing on the MP3 frames these carry as their data.
    QTest::newRow("clip a WAV") << kClip << "wav" << primer << ContentProblem::Damaged
                                << "MP3 emas: bu WAV ovoz";
    QTest::newRow("clip an Ogg") << kClip << "ogg" << primer << ContentProblem::Damaged
                                 << "MP3 emas: bu OGG ovoz";
    QTest::newRow("clip a FLAC") << kClip << "flac" << primer << ContentProblem::Damaged
                                 << "MP3 emas: bu FLAC ovoz";
    QTest::newRow("clip an ID3 tag alone") << kClip << "tag" << primer << ContentProblem::Damaged
                                           << "MP3 emas: bu faqat ID3 yorlig'i, ovozi yo'q";
    QTest::newRow("clip cut in a frame")
        << kClip << "cut" << primer << ContentProblem::Damaged << "oxirgi kadri kesilgan";
    QTest::newRow("clip of a third of its frames")
        << kClip << "third" << primer << ContentProblem::Damaged
        << "sarlavhasiga ko'ra 0,6 s ovoz bo'lishi kerak, faylda esa 0,2 s bor";
    QTest::newRow("clip of a constant bitrate, its middle zeroed")
        << kClip << "zeroed" << primer << ContentProblem::Damaged << "hajmi va bitreytiga ko'ra 0,6 s ovoz";
    // 20 000 x 20 000 is 400 000 000 pixels, four times the limit.
    QTest::newRow("picture over the pixel limit")
        << kPicture << "huge" << primer << ContentProblem::TooLarge
        << "20 000 x 20 000 piksel; rasm ko'pi bilan 100 000 000 piksel bo'lishi mumkin";
    // An empty document is named simply as an empty file, while an empty clip is also said not to
    // be an MP3.
    QTest::newRow("document empty") << "HTML/Mabda-ul-qiroat1/52.htm"
                                    << "empty"
                                    << "O'qish asoslari" << ContentProblem::Damaged << "bo'sh fayl";
}

// Damages one file of a complete folder and expects exactly one finding, about that file. A damage
// key that no branch knows leaves the folder whole, and the comparison of findings then fails.
void TestContentCheck::damagedFile_isNamedWithItsProblem()
{
    QFETCH(QString, path);
    QFETCH(QString, damage);
    QFETCH(QString, course);
    QFETCH(ContentProblem, problem);
    QFETCH(QString, detail);

    const QString file = m_dir->filePath(path);
    if (damage == "delete") {
        QVERIFY(QFile::remove(file));
    } else if (damage == "rename") {
        // The added letter turns .htm into .html, so the content is still there but not under the
        // expected name.
        QVERIFY(QFile::rename(file, file + u'l'));
    } else if (damage == "text") {
        writeFile(file, "not a sound nor a picture\n");
    } else if (damage == "empty") {
        writeFile(file, {});
    } else if (damage == "truncate") {
        truncateJpeg(file);
    } else if (damage == "folder") {
        // A folder cannot take the name while the file exists, so the file is removed first.
        QVERIFY(QFile::remove(file) && QDir().mkpath(file));
    } else if (damage == "png") {
        // The format argument decides what is written, not the .jpeg ending. The picture is fully
        // loaded before save() writes over the same file.
        QVERIFY(QImage(file).save(file, "PNG"));
    } else if (damage == "header") {
        writeFile(file, readAll(file).first(30));
    } else if (damage == "fifo") {
        // mkfifo() fails if the name is taken, hence the removal. It needs the name in the file
        // system's own encoding, which encodeName() gives.
        QVERIFY(QFile::remove(file) && ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
    } else if (damage == "zero") {
        QVERIFY(QFile::remove(file) && QFile::link(QStringLiteral("/dev/zero"), file));
    } else if (damage == "dangling") {
        QVERIFY(QFile::remove(file) && QFile::link(file + QStringLiteral(".gone"), file));
    } else if (damage == "wav") {
        const QByteArray data = readAll(file);
        // Writes a number lowest byte first, as WAV headers store it. 22050 is 0x5622, so
        // le(22050, 4) gives 22 56 00 00.
        const auto le = [](quint32 value, int bytes) {
            QByteArray out;
            for (int i = 0; i < bytes; ++i)
                out += char(value >> (8 * i));
            return out;
        };
        // A plain WAV header for 16-bit mono at 22 050 Hz: 44 100 bytes per second, 2 bytes per
        // sample frame. The RIFF size counts what follows it: 4 bytes for "WAVE", 24 for the
        // format chunk and 8 for the data chunk's head make 36, plus the data. The data is the
        // original MP3, so real MP3 frames sit inside.
        writeFile(file, "RIFF" + le(36 + quint32(data.size()), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) +
                            le(1, 2) + le(22050, 4) + le(44100, 4) + le(2, 2) + le(16, 2) + "data" +
                            le(quint32(data.size()), 4) + data);
    } else if (damage == "ogg") {
        // A whole playable MP3 follows the four-byte signature, so the verdict has to come from
        // the start of the file.
        writeFile(file, "OggS" + readAll(file));
    } else if (damage == "flac") {
        writeFile(file, "fLaC" + readAll(file));
    } else if (damage == "tag") {
        // An ID3v2 header is 10 bytes and ends in the size of the tag's body, here 0x10, matched
        // by the 16 zero bytes. The length 10 has to be given, because the literal contains zero
        // bytes that would otherwise end it early.
        writeFile(file, QByteArray("ID3\x04\x00\x00\x00\x00\x00\x10", 10) + QByteArray(16, '\0'));
    } else if (damage == "cut") {
        // Takes 100 bytes off the end, so the last frame is shorter than its own header says.
        writeFile(file, readAll(file).chopped(100));
    } else if (damage == "third") {
        // Its encoder's header frame and the first 7 of the 22 frames that header counts.
        const QByteArray data = readAll(file);
        // Each pass moves to the next frame header. The search begins after byte 0, so with the
        // encoder's frame there the first pass finds the first sound frame and the eighth pass the
        // start of the eighth, where the file is cut. Seven of 22 frames of 0.6 s is about 0.19 s,
        // reported as 0,2.
        qsizetype end = 0;
        for (int frame = 0; frame < 8; ++frame)
            end = data.indexOf("\xff\xf3", end + 1);
        QVERIFY(end > 0);
        writeFile(file, data.first(end));
    } else if (damage == "zeroed") {
        // This clip replaces the usual one, because the row is about a length worked out from file
        // size and bitrate.
        QByteArray data =
            readAll(qEnvironmentVariable("SABOQ_TEST_FIXTURES") + QStringLiteral("/audio/untagged.mp3"));
        // Replaces the middle third with as many zero bytes, so the size stays the same. In a
        // 9000-byte file, bytes 3000 to 5999 become zero.
        data.replace(data.size() / 3, data.size() / 3, QByteArray(data.size() / 3, '\0'));
        writeFile(file, data);
    } else if (damage == "huge") {
        // The picture's frame header announces 20000 x 20000 pixels.
        QByteArray data = readAll(file);
        // FF C0 heads a baseline frame and FF C2 a progressive one. The search that finds nothing
        // gives -1, so the larger result is the one present.
        const qsizetype frame = std::max(data.indexOf("\xff\xc0"), data.indexOf("\xff\xc2"));
        QVERIFY(frame > 0);
        // After the two marker bytes come a two-byte length and one byte of precision, so the
        // height is at +5 and the width at +7. Both are stored high byte first: 20000 is 0x4E20,
        // written as 4E 20.
        for (const qsizetype at : {frame + 5, frame + 7}) {
            data[at] = char(20000 >> 8);
            data[at + 1] = char(20000 & 0xFF);
        }
        writeFile(file, data);
    }

    const ContentReport report = checkContent(m_dir->path(), expectedContent(), m_audio);
    const QFileInfo info(path);
    // QFileInfo just splits the relative path here. For a file at the top, path() gives "." where
    // the report has an empty folder.
    const QList<Finding> expected{
        {course, info.path() == "." ? QString() : info.path(), info.fileName(), problem}};
    QVERIFY2(findings(report) == expected, qPrintable(describe(findings(report))));
    QCOMPARE(report.checked, 1615);
    // Whatever its kind, the one problem is counted once, in one of the two totals.
    QCOMPARE(report.missing() + report.damaged(), 1);
    const QString found = report.findings.first().detail;
    // The empty case needs its own test, because every text starts with an empty one and an
    // unwanted detail would pass.
    QVERIFY2(detail.isEmpty() ? found.isEmpty() : found.startsWith(detail), qPrintable(found));
}

// A folder whose expected files are all gone is summed up in one line with their number, while the
// count of missing files still includes each of them.
void TestContentCheck::missingFolder_isOneLine()
{
    QDir folder(m_dir->filePath("Muallim(sound)/08.1"));
    // Counted before the removal, since the expected text needs the number afterwards.
    const qsizetype files = folder.entryList(QDir::Files).size();
    // With a single file, the summed-up line could not be told from an ordinary one.
    QVERIFY(files > 1);
    QVERIFY(folder.removeRecursively());
    // One more file of another folder missing is still named on its own.
    QVERIFY(QFile::remove(m_dir->filePath("Muallim(sound)/08.2/08.2.01.mp3")));

    const ContentReport report = checkContent(m_dir->path(), expectedContent(), m_audio);
    QCOMPARE(report.missing(), files + 1);
    // Each arg() fills the lowest marker left: the files of the folder, then the path, then that
    // number plus one for the lone file in 08.2.
    QCOMPARE(describeReport(report),
             QStringLiteral("Ikkinchi muallim — Muallim(sound)/08.1:\n"
                            "  yo'q: bu papkadagi %1 ta faylning hammasi\n"
                            "Ikkinchi muallim — Muallim(sound)/08.2:\n"
                            "  yo'q: 08.2.01.mp3\n"
                            "%2: 1 615 ta fayl tekshirildi, %3 tasi yo'q, 0 tasi buzilgan.\n")
                 .arg(files)
                 .arg(QDir::toNativeSeparators(m_dir->path()))
                 .arg(files + 1));
}

// Runs the checker on the complete folder first and on a damaged one after, so the change in exit
// code from 0 to 1 comes from the three damages alone.
void TestContentCheck::checker_namesExactlyTheBrokenFilesAndFails()
{
    const RunResult complete = runChecker(m_dir->path());
    QCOMPARE(complete.exitCode, 0);
    // Pages that could not be judged surely are named, and the folder is then not called complete.
    const UnsurePages unsure = unsurePages(complete.out);
    // Unsure pages leave the exit code at 0 but change how the summary ends, so the expected
    // ending is chosen from what was printed.
    QVERIFY2(complete.out.endsWith(unsure.line.isEmpty()
                                       ? QStringLiteral(": papka to'liq.\n")
                                       : QStringLiteral(", lekin ") + unsure.clause + u'\n'),
             qPrintable(complete.out));
    // The folder's hotspot geometry, the pages not judged surely, then the summary.
    QCOMPARE(complete.out.count(u'\n'), unsure.line.isEmpty() ? 2 : 3);
    QCOMPARE(complete.err, QString());

    // One damage of each sort in three folders: a clip deleted, a picture cut short, a document
    // renamed. The summary counts the rename as missing, which makes 2 missing and 1 damaged.
    QVERIFY(QFile::remove(m_dir->filePath(kClip)));
    truncateJpeg(m_dir->filePath(kPicture));
    QVERIFY(QFile::rename(m_dir->filePath(kDocument), m_dir->filePath("HTML/Tajwid/07.htm")));

    const RunResult broken = runChecker(m_dir->path());
    QCOMPARE(broken.exitCode, 1);
    QCOMPARE(broken.err, QString());
    // The whole output in order: the hotspot table, the findings by course and folder, the unsure
    // pages if there are some, then the summary. The line and clause on unsure pages come from
    // this second run, since the cut picture may change which pages are named.
    const QString expected =
        QStringLiteral("Ikkinchi muallim — Images/Muallim/hotspots.tsv: yo'q; dasturning ichki "
                       "jadvali ishlatiladi.\n"
                       "Ikkinchi muallim — Images/Muallim:\n"
                       "  buzilgan (faqat bir qismi ochiladi): 04.1.jpeg\n"
                       "Ikkinchi muallim — Muallim(sound)/08.1:\n"
                       "  yo'q: 08.1.06.mp3\n"
                       "Tajwid — HTML/Tajwid:\n"
                       "  yo'q: 07.Qir. & Tajw. ilmi.htm\n"
                       "%2%1: 1 615 ta fayl tekshirildi, 2 tasi yo'q, 1 tasi buzilgan%3\n")
            .arg(QDir::toNativeSeparators(m_dir->path()), unsurePages(broken.out).line,
                 unsure.line.isEmpty() ? QStringLiteral(".")
                                       : QStringLiteral(", lekin ") + unsurePages(broken.out).clause);
    QCOMPARE(broken.out, expected);
}

// Exit code 2 sets a folder that cannot be checked apart from one with findings, which gives 1.
// The message goes to standard error and standard output stays empty.
void TestContentCheck::checker_refusesAFolderThatDoesNotExist()
{
    const QString folder = m_dir->filePath("nowhere");
    const RunResult result = runChecker(folder);
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, QStringLiteral("Tarkib papkasi yo'q: %1\n").arg(QDir::toNativeSeparators(folder)));
}

// An empty list leaves the folder without a table, and two or more entries are pairs of old and
// new text applied to the built-in table.
void TestContentCheck::checker_reportsTheFolderGeometry_data()
{
    // Rows of the built-in table and what they become; one alone is the whole file.
    QTest::addColumn<QByteArrayList>("edits");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("report");
    const QString head = QStringLiteral("Ikkinchi muallim — Images/Muallim/hotspots.tsv: ");
    const QString wontStart = QStringLiteral("bu jadval bilan dastur ishga tushmaydi:\n");
    QTest::newRow("absent") << QByteArrayList() << 0
                            << head + "yo'q; dasturning ichki jadvali ishlatiladi.\n";
    // Moves a left edge from 279 to 281, which breaks no rule, so the folder's own table is
    // accepted and used.
    QTest::newRow("valid, a hotspot moved a little")
        << QByteArrayList{"01.1\t7\t279\t", "01.1\t7\t281\t"} << 0
        << head + "to'g'ri; dastur shu jadvaldagi joylarni ishlatadi.\n";
    const QString empty =
        QStringLiteral("  fayl bo'sh: unda sarlavha ham, joylar ham yo'q (uni o'chirsangiz, "
                       "dastur ichki jadvalni ishlatadi)\n");
    QTest::newRow("empty") << QByteArrayList{""} << 1 << head + wontStart + empty;
    // A byte-order mark and line breaks hold no header and no rows, so the report is the same as
    // for a file of zero bytes.
    QTest::newRow("blank lines after a byte-order mark")
        << QByteArrayList{"\xEF\xBB\xBF\r\n\r\n"} << 1 << head + wontStart + empty;
    QTest::newRow("each broken rule")
        << QByteArrayList{"\t01.1/07\n", "\t01.1/08\n", "16.3\t1\t55\t12\t17\t16\tloudspeaker\t17.3/02\n", ""}
        << 1
        << head +
               "bu jadval bilan dastur ishga tushmaydi:\n"
               "  8-satr: 01.1-sahifa, 3-qator, 1-o'rin (7-joy) 01.1/08 ovozini chaladi; o'qish tartibida bu "
               "yerda 01.1/07 kerak.\n"
               "  16.3-sahifada 12 ta karnay bor; oyatlari uchun 13 ta kerak.\n";
    // The extra tab in the first pair gives its line more than 8 fields. The second puts an x
    // before 98, so the left field reads 'x98'. Both lines must be reported, not just the first.
    QTest::newRow("two damaged lines, each named")
        << QByteArrayList{"01.1\t2\t196\t", "01.1\t2\t\t196\t", "04.1\t1\t", "04.1\t1\tx"} << 1
        << head +
               "bu jadval bilan dastur ishga tushmaydi:\n"
               "  3-satr: tab bilan ajratilgan maydonlar 8 tadan ko'p\n"
               "  239-satr, «left» maydoni: 'x98' koordinata emas: -100000 dan 100000 gacha butun son kerak "
               "(o'nlik raqamlar, manfiy sonning oldida minus)\n";
}

// Checks the start of the output against the row and then the last line against the exit code.
void TestContentCheck::checker_reportsTheFolderGeometry()
{
    QFETCH(QByteArrayList, edits);
    if (edits.size() == 1) {
        writeFile(m_dir->filePath("Images/Muallim/hotspots.tsv"), edits.first());
    } else if (!edits.isEmpty()) {
        QByteArray text = HotspotTable::readEmbedded().table.toTsv();
        for (qsizetype i = 0; i + 1 < edits.size(); i += 2) {
            // An edit that matches nothing would leave the built-in table as it was and test
            // something other than the row's name says. replace() changes every match, so the old
            // text has to be long enough to pick out its row.
            QVERIFY2(text.contains(edits[i]), edits[i].constData());
            text.replace(edits[i], edits[i + 1]);
        }
        writeFile(m_dir->filePath("Images/Muallim/hotspots.tsv"), text);
    }
    const RunResult result = runChecker(m_dir->path());
    QTEST(result.exitCode, "exitCode");
    QFETCH(QString, report);
    // Compares just the beginning, because a line on unsure pages and the summary may follow.
    QCOMPARE(result.out.left(report.size()), report);
    // The last line agrees with the first: the folder is complete only when the courseware starts.
    const QString last = result.out.section(u'\n', -2, -2);
    const UnsurePages unsure = unsurePages(result.out);
    // With exit code 0 the summary says the folder is complete or names the unsure pages.
    // Otherwise it must give the table as the reason and must not call the folder complete
    // anywhere in the line.
    QVERIFY2(result.exitCode == 0
                 ? last.endsWith(unsure.line.isEmpty() ? QStringLiteral(": papka to'liq.") : unsure.clause)
                 : last.contains(
                       QStringLiteral(", lekin bosiladigan joylar jadvali bilan dastur ishga tushmaydi")) &&
                       !last.contains(QStringLiteral("papka to'liq")),
             qPrintable(last));
    QCOMPARE(result.err, QString());
}

void TestContentCheck::checker_listsTheFirstOfMillionsOfBadLines()
{
    // 4 MiB of empty lines after the header, under the size limit: once 1.8 GB and a report as long.
    constexpr qsizetype kEmpty = 4 * 1024 * 1024;
    QByteArray text = HotspotTable::readEmbedded().table.toTsv();
    // The block goes in right after the header, so the bad lines are numbered from 2 and the
    // table's real rows come after them.
    text.insert(text.indexOf('\n') + 1, QByteArray(kEmpty, '\n'));
    writeFile(m_dir->filePath("Images/Muallim/hotspots.tsv"), text);
    const RunResult result = runChecker(m_dir->path());
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.err, QString());
    const QStringList lines = result.out.split(u'\n');
    // Guards the indexing below, which reaches lines[21]. The start of the output is shown if it
    // is shorter than that.
    QVERIFY2(lines.size() > 23, qPrintable(result.out.left(4000)));
    QCOMPARE(lines[0],
             QStringLiteral("Ikkinchi muallim — Images/Muallim/hotspots.tsv: bu jadval bilan dastur "
                            "ishga tushmaydi:"));
    for (int i = 1; i <= 20; ++i)
        QVERIFY2(lines[i].startsWith(QStringLiteral("  %1-satr").arg(i + 1)), qPrintable(lines[i]));
    // 4 194 304 empty lines less the 20 named leave 4 194 284, given as one number so that the
    // report stays short.
    QCOMPARE(lines[21], QStringLiteral("  … va yana %1 ta satrni o'qib bo'lmadi").arg(uzNumber(kEmpty - 20)));
}

// Content copied from Windows: a picture and a whole sound folder named in other letter case are
// present, each named once, and the folder counts as complete; a file truly missing still is not.
void TestContentCheck::checker_listsFilesFoundInAnotherLetterCaseAndPasses()
{
    // Three levels of difference: a file's ending, a folder that holds all 1463 clips, and a
    // file's name together with its ending.
    QVERIFY(QFile::rename(m_dir->filePath(kPicture), m_dir->filePath("Images/Muallim/04.1.JPEG")));
    QVERIFY(QDir(m_dir->path()).rename("Muallim(sound)", "MUALLIM(SOUND)"));
    QVERIFY(
        QFile::rename(m_dir->filePath(kDocument), m_dir->filePath("HTML/Tajwid/07.qir. & tajw. ilmi.HTM")));

    const RunResult found = runChecker(m_dir->path());
    QCOMPARE(found.exitCode, 0);
    QCOMPARE(found.err, QString());
    const QString folder = QDir::toNativeSeparators(m_dir->path());
    const UnsurePages unsure = unsurePages(found.out);
    // 1463 clips, one picture and one document make the 1 465 in the summary, although just three
    // names are listed, the sound folder standing for all its clips.
    QCOMPARE(found.out,
             QStringLiteral(
                 "Ikkinchi muallim — Images/Muallim/hotspots.tsv: yo'q; dasturning ichki jadvali "
                 "ishlatiladi.\n"
                 "Boshqa katta-kichik harf bilan topildi (dastur ularni topadi; nomini tuzatsangiz, aniq "
                 "bo'ladi):\n"
                 "  Images/Muallim/04.1.JPEG: so'ralgan nomi 04.1.jpeg\n"
                 "  MUALLIM(SOUND): so'ralgan nomi Muallim(sound)\n"
                 "  HTML/Tajwid/07.qir. & tajw. ilmi.HTM: so'ralgan nomi 07.Qir. & Tajw. ilmi.htm\n"
                 "%2%1: 1 615 ta fayl tekshirildi, yo'q yoki buzilgani yo'q, 1 465 tasi boshqa katta-kichik "
                 "harf bilan topildi%3\n")
                 .arg(folder, unsure.line,
                      unsure.line.isEmpty() ? QStringLiteral(": papka to'liq.")
                                            : QStringLiteral(", lekin ") + unsure.clause));

    // Removed under the spelling on disk, but reported below under the spelling the course asks
    // for.
    QVERIFY(QFile::remove(m_dir->filePath("MUALLIM(SOUND)/08.1/08.1.06.mp3")));
    const RunResult missing = runChecker(m_dir->path());
    QCOMPARE(missing.exitCode, 1);
    QVERIFY2(missing.out.contains(
                 QStringLiteral("\nIkkinchi muallim — Muallim(sound)/08.1:\n  yo'q: 08.1.06.mp3\n")),
             qPrintable(missing.out));
}

// A page picture that is sound but does not carry the print where its hotspots are is a warning: the
// courseware starts and plays, so the exit code is what the rest of the check gives.
void TestContentCheck::checker_warnsOfPagesWhoseHotspotsDoNotFit()
{
    // A plain sheet in the colour of paper: a valid JPEG without print, so the report below finds
    // nothing under any of the 26 hotspots of 04.1.
    QImage blank(856, 536, QImage::Format_RGB32);
    blank.fill(QColor(0xFB, 0xF6, 0xE6));
    QVERIFY(blank.save(m_dir->filePath(kPicture), "JPEG"));
    // The folder's own table moves a loudspeaker of 16.3 from the left end of its verse to the page's
    // right edge, within the rules.
    // Page 01.2 printed where clicks on two words play their neighbours' clips and one plays nothing,
    // though most of each word's ink lies under some hotspot.
    const HotspotTable builtIn = HotspotTable::readEmbedded().table;
    writeFile(m_dir->filePath("Images/Muallim/01.2.jpeg"),
              scanned::printBesideBuiltInHotspots(builtIn.page(u"01.2"),
                                                  scanned::readItemTexts(QStringLiteral(SABOQ_ITEMS_TSV)))
                  .jpeg);
    // The edited copy is what the checker reads from the folder. builtIn stays unchanged, and page
    // 01.2 above was printed from it.
    QByteArray table = builtIn.toTsv();
    QVERIFY(table.contains("16.3\t4\t57\t69\t"));
    // Changes the left edge from 57 to 400. One move gives two misfits on 16.3: print that no
    // hotspot covers any more, and a hotspot with no print under it.
    table.replace("16.3\t4\t57\t69\t", "16.3\t4\t400\t69\t");
    writeFile(m_dir->filePath("Images/Muallim/hotspots.tsv"), table);

    const RunResult result = runChecker(m_dir->path());
    QCOMPARE(result.exitCode, 0);
    // The three pages are 01.2, 04.1 and 16.3, in page order, each with its own kinds of misfit.
    QVERIFY2(
        result.out.contains(QStringLiteral(
            "Ikkinchi muallim — 3 ta sahifada bosiladigan joylar rasmdagi yozuvga tushmaydi (ogohlantirish; "
            "saboq-hotspots bilan moslang):\n"
            "  01.2: 1 ta yozuv ustida joy yo'q; 2 ta yozuv bosilganda boshqa yozuvning ovozi chiqadi\n"
            "  04.1: 26 ta joy ostida yozuv yo'q\n"
            "  16.3: 1 ta yozuv ustida joy yo'q; 1 ta joy ostida yozuv yo'q\n")),
        qPrintable(result.out));
    // Misfits and pages not judged surely are counted apart.
    const UnsurePages unsure = unsurePages(result.out);
    // The summary counts the three misfit pages first and joins the unsure pages to them, if there
    // are some, with " va ".
    QVERIFY2(
        result.out.endsWith(
            QStringLiteral(
                "yo'q yoki buzilgani yo'q, lekin 3 ta sahifada joylar rasmdagi yozuvga tushmaydi") +
            (unsure.line.isEmpty() ? QStringLiteral(".\n") : QStringLiteral(" va ") + unsure.clause + u'\n')),
        qPrintable(result.out));
    // A page with a proven misfit belongs to the misfits alone and must not be named as unsure
    // too.
    QVERIFY(!unsure.pages.contains(QStringLiteral("01.2")));

    // With a file missing too, the exit code is the missing file's.
    QVERIFY(QFile::remove(m_dir->filePath(kClip)));
    QCOMPARE(runChecker(m_dir->path()).exitCode, 1);
}

// Page 01.2 in large type printed beside its hotspots: its rows nearly touch, so where the clicks
// land cannot be read surely; no miss shows in the ink. It is named apart from the misfits, and the
// folder is not called complete.
void TestContentCheck::checker_namesPagesItCouldNotJudgeSurely()
{
    const HotspotTable builtIn = HotspotTable::readEmbedded().table;
    // The last argument, 35, sets the large type; the test before this one leaves it out and gets
    // plain misfits from the same page.
    writeFile(m_dir->filePath("Images/Muallim/01.2.jpeg"),
              scanned::printBesideBuiltInHotspots(builtIn.page(u"01.2"),
                                                  scanned::readItemTexts(QStringLiteral(SABOQ_ITEMS_TSV)), 35)
                  .jpeg);
    const RunResult result = runChecker(m_dir->path());
    QCOMPARE(result.exitCode, 0);
    const UnsurePages unsure = unsurePages(result.out);
    QVERIFY2(unsure.pages.contains(QStringLiteral("01.2")), qPrintable(result.out));
    // A page in the list of misfits is printed with two spaces before its number and a colon after
    // it. The line of unsure pages does not have that form.
    QVERIFY2(!result.out.contains(QStringLiteral("  01.2: ")), qPrintable(result.out));
    // The clause follows "lekin" directly, so no page was counted as a misfit in this folder.
    QVERIFY2(result.out.endsWith(QStringLiteral("yo'q yoki buzilgani yo'q, lekin ") + unsure.clause + u'\n'),
             qPrintable(result.out));
    QVERIFY(!result.out.contains(QStringLiteral("papka to'liq")));
}

// The courses that need no lessons: the lessons a school gave one are listed and checked as the
// other documents are, one in another letter case included; a folder holding none of the names
// says so; the lessons not there are no finding.
void TestContentCheck::schoolLessons_areListedAndCheckedLikeEveryDocument()
{
    // Three lessons under recognised names, the second of them empty and the third with its ending
    // in capitals. The file in Nahw is called 1.htm, not 01.htm, so it does not count as a lesson.
    writeFile(m_dir->filePath("HTML/Tolib/01.htm"), "<p>1</p>");
    writeFile(m_dir->filePath("HTML/Tolib/05.htm"), {});
    writeFile(m_dir->filePath("HTML/Tolib/11.HTM"), "<p>11</p>");
    writeFile(m_dir->filePath("HTML/Nahw/1.htm"), "<p>1</p>");

    const ContentReport report = checkContent(m_dir->path(), expectedContent(), m_audio);
    // expectedContent() lists none of these lessons; checkContent() adds the three it finds in the
    // folder to the 1615.
    QCOMPARE(report.checked, 1615 + 3);
    // The empty lesson is the one finding. The capitals in 11.HTM are mentioned in the report but
    // are not a problem.
    const QList<Finding> expected{{"Tolibning qanoti", "HTML/Tolib", "05.htm", ContentProblem::Damaged}};
    QVERIFY2(findings(report) == expected, qPrintable(describe(findings(report))));
    const QString text = describeReport(report);
    // Looks for each part on its own, because other text may stand between them. The damaged
    // 05.htm is still among the lessons present, and the button numbers 1, 5 and 11 match the file
    // names.
    for (const QString& part :
         {QStringLiteral("Tolibning qanoti — HTML/Tolib:\n  buzilgan (bo'sh fayl): 05.htm\n"),
          QStringLiteral("  HTML/Tolib/11.HTM: so'ralgan nomi 11.htm\n"),
          QStringLiteral(
              "Tolibning qanoti — HTML/Tolib: 3 ta dars bor: 01.htm, 05.htm, 11.htm (1, 5, 11-tugma); "
              "bu kursga dars qo'yish shart emas, darssiz tugmalar hech narsa qilmaydi.\n"
              "Boshlang'ich nahw — HTML/Nahw: dars yo'q (01.htm … 11.htm nomli fayl topilmadi); bu "
              "kursga dars qo'yish shart emas.\n")})
        QVERIFY2(text.contains(part), qPrintable(text));
}

// The scans a test draws need the fonts of a graphical application (offscreen).
QTEST_MAIN(TestContentCheck)
#include "test_contentcheck.moc"
