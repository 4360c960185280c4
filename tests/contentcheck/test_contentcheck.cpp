// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "contentcheck.h"
#include "media/audio/sdlaudioservice.h"
#include "primerdata/hotspottable.h"
#include "primerdata/pagecatalogue.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace saboq;

Q_DECLARE_METATYPE(saboq::ContentProblem)

namespace {

// These three are spelled with forward slashes so that they can be passed straight to filePath.
// Their file names also appear literally in the expected reports below, so changing one here means
// changing those texts too.
const QString kClip = QStringLiteral("Muallim(sound)/08.1/08.1.06.mp3");
const QString kPicture = QStringLiteral("Images/Muallim/04.1.jpeg");
const QString kDocument = QStringLiteral("HTML/Tajwid/07.Qir. & Tajw. ilmi.htm");

// The content tables spell paths with backslashes, which are ordinary file name characters on
// Unix; without this step the files would land in the top folder under names such as
// "Images\Muallim\04.1.jpeg".
QString local(const QString& contentPath)
{
    return QString(contentPath).replace(u'\\', u'/');
}

// A noisy 32 x 32 picture, so its scan is long enough to cut in half.
QByteArray tinyJpeg()
{
    QImage image(32, 32, QImage::Format_RGB32);
    // The fixed seed gives the same pixels on each run, so a failure with this picture can be
    // repeated. OR-ing in 0xff000000 sets the unused top byte that Format_RGB32 expects to be
    // 0xff.
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// Creates the parent folders on demand and replaces any earlier content. A failed QVERIFY2 or
// QCOMPARE returns from this helper only: the test is marked as failed, but its caller carries on
// unless it checks.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every expected file in place: one short tone for every clip, one picture for every page.
void fillFolder(const QString& folder)
{
    // One recording serves for all the clips, since the check needs something that decodes, not
    // the right recitation. If the fixture cannot be opened, the helper returns early and the
    // folder stays empty.
    QFile tone(qEnvironmentVariable("SABOQ_TEST_FIXTURES") + QStringLiteral("/audio/tone440.mp3"));
    QVERIFY2(tone.open(QIODevice::ReadOnly), qPrintable(tone.fileName()));
    const QByteArray clip = tone.readAll();
    const QByteArray picture = tinyJpeg();
    QVERIFY(!picture.isEmpty());
    for (const ContentFile& file : expectedContent()) {
        // Anything that is neither a clip nor a picture is a document, for which a scrap of HTML
        // is enough to pass the check.
        const QByteArray bytes = file.kind == ContentKind::Clip      ? clip
                                 : file.kind == ContentKind::Picture ? picture
                                                                     : QByteArray("<p>sample</p>");
        writeFile(folder + u'/' + local(file.path), bytes);
    }
}

// Keeps the headers and half of the compressed data: libjpeg decodes the rest grey, with a warning.
void truncateJpeg(const QString& path)
{
    QFile file(path);
    // ReadWrite keeps the existing bytes, unlike WriteOnly alone, and permits both the read and
    // the resize through one handle.
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = file.readAll();
    // FF DA is the JPEG start-of-scan marker. A result of -1 means there is none, and 0 is
    // impossible in a JPEG, which begins with another marker, hence the test for more than zero.
    const qsizetype scan = bytes.indexOf(QByteArray("\xff\xda"));
    QVERIFY(scan > 0);
    // Halves only what follows the start of the scan: with the marker at byte 600 of a 1,600-byte
    // file, 600 + 1000 / 2 leaves 1,100 bytes. Cutting into the headers instead could make the
    // picture wholly undecodable, which is a different problem from PartlyDamaged.
    QVERIFY(file.resize(scan + (bytes.size() - scan) / 2));
}

// Holds just the parts of a ContentFinding that the tests compare. The defaulted equality lets
// whole lists be compared, so an extra finding, a lacking one or a different order all count as a
// mismatch.
struct Finding
{
    QString course, folder, file;
    ContentProblem problem;
    bool operator==(const Finding&) const = default;
};

// Copies the findings in report order, which the list comparison depends on.
QList<Finding> findings(const ContentReport& report)
{
    QList<Finding> list;
    for (const ContentFinding& f : report.findings)
        list.append({f.course, f.folder, f.file, f.problem});
    return list;
}

// Text for the failure message only; the last column is the numeric value of the ContentProblem,
// as the enum has no printable name here.
QString describe(const QList<Finding>& list)
{
    QStringList lines;
    for (const Finding& f : list)
        lines << QStringLiteral("%1 | %2 | %3 | %4").arg(f.course, f.folder, f.file).arg(int(f.problem));
    return lines.join(u'\n');
}

// The exit code starts at -1 so that a run which did not end normally cannot pass for one of the
// codes the tests expect, 0, 1 or 2.
struct RunResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the checker to its end and collects both output streams separately. If it cannot start or
// takes longer than a minute, the result is the default one, with -1 and no text; after a crash
// the code is also -1, but whatever was printed is kept for the failure message.
RunResult runChecker(const QString& folder)
{
    QProcess process;
    process.start(qEnvironmentVariable("SABOQ_CHECK"), {folder});
    if (!process.waitForFinished(60'000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and takes a slot ending in _data
// as the source of rows for the slot of the same name without that ending. The two names must
// therefore be changed together.
class TestContentCheck final : public QObject
{
    Q_OBJECT

private slots:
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
    void checker_listsFilesFoundInAnotherLetterCaseAndPasses();

private:
    // Optional so that init can replace the folder: destroying the old QTemporaryDir deletes its
    // files, which is why there is no cleanup slot.
    std::optional<QTemporaryDir> m_dir;
    // One service is shared by the tests that call checkContent directly; the checker program runs
    // in its own process and does not use it.
    SdlAudioService m_audio;
};

// Qt Test calls this before each test function and again for each data row. If a check fails here,
// including one inside fillFolder, the test function itself is skipped rather than run on a
// half-filled folder.
void TestContentCheck::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    fillFolder(m_dir->path());
}

// Pins the list of expected files by number and by sample. The literal counts are deliberate
// duplicates of the tables' sizes, so adding or removing a file in a course has to be matched here
// and in the 1,615 used by the other tests.
void TestContentCheck::expectedContent_isEveryFileOfEveryCourse()
{
    const QList<ContentFile> files = expectedContent();
    QMap<QPair<QString, ContentKind>, int> counts;
    QSet<QString> paths;
    for (const ContentFile& file : files) {
        // Indexing the map creates a zero count on first sight of a course and kind, while value()
        // below returns 0 for a pair that is absent, so a lost course shows up as a failed
        // comparison.
        ++counts[{file.course, file.kind}];
        paths.insert(file.path);
    }
    // A set drops duplicates, so equal sizes prove that no path is listed twice. Otherwise a file
    // could be checked and counted more than once.
    QCOMPARE(paths.size(), files.size());
    // The sum is 1,615: the opening clip, 62 pictures, 1,463 clips of the same course, then the 37
    // and 52 documents of the other two.
    QCOMPARE(files.size(), 1 + 62 + 1463 + 37 + 52);
    QCOMPARE(counts.value({"Opening", ContentKind::Clip}), 1);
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

void TestContentCheck::completeFolder_hasNoFindings()
{
    // The current folder belongs to the whole process, so the check must leave it as it found it.
    const QString before = QDir::currentPath();
    int lastProgress = 0;
    const ContentReport report =
        checkContent(m_dir->path(), expectedContent(), m_audio, [&](int checked, int total) {
            // Progress has to rise by exactly one per call, from 1 to 1,615. A failure returns
            // from the lambda before lastProgress is updated, so later calls fail as well and the
            // final comparison does not reach the total.
            QCOMPARE(checked, lastProgress + 1);
            QCOMPARE(total, 1615);
            lastProgress = checked;
        });
    QVERIFY2(report.complete(), qPrintable(describeReport(report)));
    QCOMPARE(report.checked, 1615);
    QCOMPARE(lastProgress, 1615);
    QCOMPARE(QDir::currentPath(), before);
    QCOMPARE(
        summaryLine(report),
        QStringLiteral("Content of %1: 1,615 files checked, none missing or damaged: the folder is complete.")
            .arg(QDir::toNativeSeparators(m_dir->path())));
}

// Each row names a file, the damage to do and the single finding it should cause. Missing covers a
// file that is gone and a link leading nowhere; Unreadable covers something other than a regular
// file under the right name; Damaged covers a file whose content is empty or does not decode, and
// PartlyDamaged a picture that decodes only in part.
void TestContentCheck::damagedFile_isNamedWithItsProblem_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("course");
    QTest::addColumn<ContentProblem>("problem");

    QTest::newRow("clip deleted") << kClip << "delete"
                                  << "Ikkinchi muallim" << ContentProblem::Missing;
    QTest::newRow("clip of text") << kClip << "text"
                                  << "Ikkinchi muallim" << ContentProblem::Damaged;
    QTest::newRow("opening recitation empty") << "Basm.mp3"
                                              << "empty"
                                              << "Opening" << ContentProblem::Damaged;
    QTest::newRow("clip a folder") << kClip << "folder"
                                   << "Ikkinchi muallim" << ContentProblem::Unreadable;
    QTest::newRow("picture truncated") << kPicture << "truncate"
                                       << "Ikkinchi muallim" << ContentProblem::PartlyDamaged;
    QTest::newRow("picture of text") << kPicture << "text"
                                     << "Ikkinchi muallim" << ContentProblem::Damaged;
    QTest::newRow("picture deleted") << kPicture << "delete"
                                     << "Ikkinchi muallim" << ContentProblem::Missing;
    // The test adds an "l" to the name, giving "ilmi.html". A near match in the same folder must
    // not be accepted in place of the expected name.
    QTest::newRow("document renamed") << kDocument << "rename"
                                      << "Tajwid" << ContentProblem::Missing;
    // Each would have hung the check (a pipe in open(), /dev/zero in the read) before.
    QTest::newRow("clip a named pipe") << kClip << "fifo"
                                       << "Ikkinchi muallim" << ContentProblem::Unreadable;
    QTest::newRow("picture a link to /dev/zero") << kPicture << "zero"
                                                 << "Ikkinchi muallim" << ContentProblem::Unreadable;
    QTest::newRow("document a named pipe") << kDocument << "fifo"
                                           << "Tajwid" << ContentProblem::Unreadable;
    QTest::newRow("clip a dangling link") << kClip << "dangling"
                                          << "Ikkinchi muallim" << ContentProblem::Missing;
    QTest::newRow("document empty") << "HTML/Mabda-ul-qiroat1/52.htm"
                                    << "empty"
                                    << "O'qish asoslari" << ContentProblem::Damaged;
}

void TestContentCheck::damagedFile_isNamedWithItsProblem()
{
    QFETCH(QString, path);
    QFETCH(QString, damage);
    QFETCH(QString, course);
    QFETCH(ContentProblem, problem);

    const QString file = m_dir->filePath(path);
    // A damage word not handled here would leave the folder complete, and the row would then fail
    // for want of its finding. Where a folder, pipe or link takes the file's place, the file is
    // removed first, because none of them can be created over an existing name.
    if (damage == "delete")
        QVERIFY(QFile::remove(file));
    else if (damage == "rename")
        QVERIFY(QFile::rename(file, file + u'l'));
    else if (damage == "text")
        writeFile(file, "not a sound nor a picture\n");
    else if (damage == "empty")
        writeFile(file, {});
    else if (damage == "truncate")
        truncateJpeg(file);
    else if (damage == "folder")
        QVERIFY(QFile::remove(file) && QDir().mkpath(file));
    else if (damage == "fifo")
        QVERIFY(QFile::remove(file) && ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
    else if (damage == "zero")
        QVERIFY(QFile::remove(file) && QFile::link(QStringLiteral("/dev/zero"), file));
    else if (damage == "dangling")
        QVERIFY(QFile::remove(file) && QFile::link(file + QStringLiteral(".gone"), file));

    const ContentReport report = checkContent(m_dir->path(), expectedContent(), m_audio);
    const QFileInfo info(path);
    // QFileInfo gives "." as the path of a bare name, whereas a finding uses an empty folder for a
    // file at the top. So "Basm.mp3" expects an empty folder, and the usual clip expects
    // "Muallim(sound)/08.1" with "08.1.06.mp3".
    const QList<Finding> expected{
        {course, info.path() == "." ? QString() : info.path(), info.fileName(), problem}};
    QVERIFY2(findings(report) == expected, qPrintable(describe(findings(report))));
    QCOMPARE(report.checked, 1615);
    // Whatever its kind, the problem must be counted once in the two totals together, so
    // Unreadable and PartlyDamaged may not drop out of the summary.
    QCOMPARE(report.missing() + report.damaged(), 1);
}

// A folder whose expected files are all missing is reported in one line instead of a list of
// names, while the totals still count its files singly.
void TestContentCheck::missingFolder_isOneLine()
{
    QDir folder(m_dir->filePath("Muallim(sound)/08.1"));
    // Counted before the removal, as the expected text needs the number. More than one file is
    // required, or the collapsed line would not be told apart from an ordinary single name.
    const qsizetype files = folder.entryList(QDir::Files).size();
    QVERIFY(files > 1);
    QVERIFY(folder.removeRecursively());
    // One more file of another folder missing is still named on its own.
    QVERIFY(QFile::remove(m_dir->filePath("Muallim(sound)/08.2/08.2.01.mp3")));

    const ContentReport report = checkContent(m_dir->path(), expectedContent(), m_audio);
    // The extra one is the clip removed from 08.2, which keeps its own line because the rest of
    // that folder is still there.
    QCOMPARE(report.missing(), files + 1);
    QCOMPARE(describeReport(report),
             QStringLiteral("Ikkinchi muallim — Muallim(sound)/08.1:\n"
                            "  missing: all %1 files of this folder\n"
                            "Ikkinchi muallim — Muallim(sound)/08.2:\n"
                            "  missing: 08.2.01.mp3\n"
                            "Content of %2: 1,615 files checked, %3 missing, 0 damaged.\n")
                 .arg(files)
                 .arg(QDir::toNativeSeparators(m_dir->path()))
                 .arg(files + 1));
}

void TestContentCheck::checker_namesExactlyTheBrokenFilesAndFails()
{
    // The untouched folder is run first, so that the findings of the second run can come only from
    // the three changes made in between.
    const RunResult complete = runChecker(m_dir->path());
    QCOMPARE(complete.exitCode, 0);
    QVERIFY2(complete.out.endsWith("the folder is complete.\n"), qPrintable(complete.out));
    QCOMPARE(complete.out.count(u'\n'), 2); // the folder's hotspot geometry, then the summary
    QCOMPARE(complete.err, QString());

    QVERIFY(QFile::remove(m_dir->filePath(kClip)));
    truncateJpeg(m_dir->filePath(kPicture));
    // The renamed document is reported as missing under its expected name; the unexpected "07.htm"
    // left in the folder gets no line of its own.
    QVERIFY(QFile::rename(m_dir->filePath(kDocument), m_dir->filePath("HTML/Tajwid/07.htm")));

    const RunResult broken = runChecker(m_dir->path());
    QCOMPARE(broken.exitCode, 1);
    QCOMPARE(broken.err, QString());
    const QString expected = QStringLiteral("Ikkinchi muallim — Images/Muallim/hotspots.tsv: none; the built-in "
                                            "hotspot geometry is in use.\n"
                                            "Ikkinchi muallim — Images/Muallim:\n"
                                            "  damaged (decodes only in part): 04.1.jpeg\n"
                                            "Ikkinchi muallim — Muallim(sound)/08.1:\n"
                                            "  missing: 08.1.06.mp3\n"
                                            "Tajwid — HTML/Tajwid:\n"
                                            "  missing: 07.Qir. & Tajw. ilmi.htm\n"
                                            "Content of %1: 1,615 files checked, 2 missing, 1 damaged.\n")
                                 .arg(QDir::toNativeSeparators(m_dir->path()));
    // The whole output is compared, so wording, order and line ends are all fixed by this test.
    // Findings come grouped by course and folder, with the picture folder ahead of the sound
    // folder.
    QCOMPARE(broken.out, expected);
}

// A folder that is not there gives exit code 2, distinct from the 1 for faulty content, and the
// message goes to standard error with nothing on standard output.
void TestContentCheck::checker_refusesAFolderThatDoesNotExist()
{
    const QString folder = m_dir->filePath("nowhere");
    const RunResult result = runChecker(folder);
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err,
             QStringLiteral("The content folder %1 does not exist.\n").arg(QDir::toNativeSeparators(folder)));
}

void TestContentCheck::checker_reportsTheFolderGeometry_data()
{
    // The list is read in pairs, text to find and then its replacement. An empty list means that
    // no table is written at all.
    QTest::addColumn<QByteArrayList>("edits"); // rows of the built-in table and what they become
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("report");
    const QString head = QStringLiteral("Ikkinchi muallim — Images/Muallim/hotspots.tsv: ");
    QTest::newRow("absent") << QByteArrayList() << 0 << head + "none; the built-in hotspot geometry is in use.\n";
    QTest::newRow("valid, a hotspot moved") << QByteArrayList{"01.1\t7\t279\t", "01.1\t7\t350\t"} << 0
                                            << head + "valid; the courseware uses its hotspot geometry.\n";
    // Two independent faults in one table show that the check goes on after the first. Hotspot 7
    // of page 01.1 is given the clip of hotspot 8, and the last listed loudspeaker of page 16.3 is
    // deleted by an empty replacement, leaving 12 of 13. That second fault carries no line number,
    // since the row it concerns is gone.
    QTest::newRow("each broken rule")
        << QByteArrayList{"\t01.1/07\n", "\t01.1/08\n", "16.3\t1\t55\t12\t17\t16\tloudspeaker\t17.3/02\n", ""}
        << 1
        << head + "the courseware will not start with this hotspot geometry:\n"
                  "  line 8: page 01.1, row 3, place 1 (hotspot 7) plays 01.1/08; the reading order needs 01.1/07 "
                  "there.\n"
                  "  page 16.3 has 12 loudspeakers; its verses need 13.\n";
    QTest::newRow("a damaged line") << QByteArrayList{"01.1\t2\t196\t", "01.1\t2\t\t196\t"} << 1
                                    << head + "the courseware will not start with this hotspot geometry:\n"
                                              "  line 3: more than 8 tab-separated fields\n";
}

void TestContentCheck::checker_reportsTheFolderGeometry()
{
    QFETCH(QByteArrayList, edits);
    if (!edits.isEmpty()) {
        // Starting from the built-in table keeps all the rows valid except those edited, so a
        // reported fault can be traced to the edits.
        QByteArray text = HotspotTable::readEmbedded().table.toTsv();
        for (qsizetype i = 0; i + 1 < edits.size(); i += 2) {
            // Without this guard, an edit that no longer matched the built-in table would change
            // nothing and the row would test an unaltered file. The replacement itself applies to
            // all occurrences, and later pairs see the result of earlier ones.
            QVERIFY2(text.contains(edits[i]), edits[i].constData());
            text.replace(edits[i], edits[i + 1]);
        }
        writeFile(m_dir->filePath("Images/Muallim/hotspots.tsv"), text);
    }
    const RunResult result = runChecker(m_dir->path());
    // QTEST compares the value with the column of that name in the current row.
    QTEST(result.exitCode, "exitCode");
    QFETCH(QString, report);
    // Only the start of the output is compared, because the geometry report comes first and the
    // content summary follows it.
    QCOMPARE(result.out.left(report.size()), report);
    // The geometry table is not among the 1,615 expected files: a bad one makes the exit code 1,
    // yet the content itself is still called complete.
    QVERIFY2(result.out.endsWith(QStringLiteral("the folder is complete.\n")), qPrintable(result.out));
    QCOMPARE(result.err, QString());
}

// Content copied from Windows: a picture and a whole sound folder named in other letter case are
// present, each named once, and the folder counts as complete; a file truly missing still is not.
void TestContentCheck::checker_listsFilesFoundInAnotherLetterCaseAndPasses()
{
    QVERIFY(QFile::rename(m_dir->filePath(kPicture), m_dir->filePath("Images/Muallim/04.1.JPEG")));
    // Renaming the top sound folder affects all 1,463 clips below it, but the report should name
    // the folder once rather than each clip.
    QVERIFY(QDir(m_dir->path()).rename("Muallim(sound)", "MUALLIM(SOUND)"));
    QVERIFY(
        QFile::rename(m_dir->filePath(kDocument), m_dir->filePath("HTML/Tajwid/07.qir. & tajw. ilmi.HTM")));

    const RunResult found = runChecker(m_dir->path());
    QCOMPARE(found.exitCode, 0);
    QCOMPARE(found.err, QString());
    const QString folder = QDir::toNativeSeparators(m_dir->path());
    // The 1,465 is one picture, 1,463 clips and one document. The lines above it are only three,
    // as they name what was renamed and not the files reached through it.
    QCOMPARE(found.out,
             QStringLiteral("Ikkinchi muallim — Images/Muallim/hotspots.tsv: none; the built-in hotspot geometry is "
                            "in use.\n"
                            "Found with other letter case (the courseware finds them; renaming makes sure):\n"
                            "  Images/Muallim/04.1.JPEG: asked for as 04.1.jpeg\n"
                            "  MUALLIM(SOUND): asked for as Muallim(sound)\n"
                            "  HTML/Tajwid/07.qir. & tajw. ilmi.HTM: asked for as 07.Qir. & Tajw. ilmi.htm\n"
                            "Content of %1: 1,615 files checked, none missing or damaged, 1,465 found "
                            "with other letter case: the folder is complete.\n")
                 .arg(folder));

    // The removal has to use the folder's new spelling, since QFile does no matching of its own
    // across letter case. The report still gives the expected spelling, and the exit code goes
    // back to 1: a different letter case is tolerated, an absent file is not.
    QVERIFY(QFile::remove(m_dir->filePath("MUALLIM(SOUND)/08.1/08.1.06.mp3")));
    const RunResult missing = runChecker(m_dir->path());
    QCOMPARE(missing.exitCode, 1);
    QVERIFY2(missing.out.contains(
                 QStringLiteral("\nIkkinchi muallim — Muallim(sound)/08.1:\n  missing: 08.1.06.mp3\n")),
             qPrintable(missing.out));
}

// The guiless main creates only a QCoreApplication, so the test needs no display; QImage can
// encode pictures without a GUI application.
QTEST_GUILESS_MAIN(TestContentCheck)
#include "test_contentcheck.moc"
