// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "contentcheck.h"

#include "documenttables/documentpaths.h"
#include "hotspotsuggest/pagefit.h"
#include "media/audio/audioservice.h"
#include "media/audio/mpegstream.h"
#include "media/contentfile.h"
#include "media/contentpath.h"
#include "media/error.h"
#include "media/pictures/filekind.h"
#include "media/pictures/jpegdecoder.h"
#include "media/pictures/picture.h"
#include "media/programfolder.h"
#include "primerdata/hotspottable.h"
#include "primerdata/pagecatalogue.h"
#include "teacherwords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>
#include <unistd.h>

namespace saboq {

namespace {

// Checks a content folder against the files the courses need and words the outcome in Uzbek.
// expectedContent lists those files from the page, hotspot and document tables. checkContent makes
// the folder current, adds the optional lessons it finds there and tries the files by kind: clips
// through the audio service, pictures by decoding, documents by opening. Failures are collected as
// findings in a ContentReport, beside notes on names in another letter case and on hotspots that
// miss the picture. summaryLine and describeReport turn that report into text, and the grouping
// there relies on findings keeping the order of the list.
const QString kOpening = QStringLiteral("Ochilish");
const QString kPrimer = QStringLiteral("Ikkinchi muallim");
const QString kTajwid = QStringLiteral("Tajwid");
const QString kReading = QStringLiteral("O'qish asoslari");
const QString kTolib = QStringLiteral("Tolibning qanoti");
const QString kNahw = QStringLiteral("Boshlang'ich nahw");

// Makes folder the current directory for as long as it lives, since clips and pictures resolve
// against it exactly as in the program.
class CurrentFolder final
{
    Q_DISABLE_COPY_MOVE(CurrentFolder)

public:
    // The current directory belongs to the whole process, so other relative paths resolve in this
    // folder too while the object lives. If entering it fails, the constructor throws, the
    // destructor does not run and the old directory is still in place.
    explicit CurrentFolder(const QString& folder) : m_previous(QDir::currentPath())
    {
        if (!QDir::setCurrent(folder))
            throw Error(
                QStringLiteral("ContentError"),
                QStringLiteral("Tarkib papkasiga kirib bo'lmadi: %1.").arg(QDir::toNativeSeparators(folder)));
    }
    ~CurrentFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

// Course, folder and file name stay unset here; located fills them in once the finding is back in
// checkContent.
ContentFinding problem(ContentProblem kind, const QString& detail = {})
{
    ContentFinding finding;
    finding.problem = kind;
    finding.detail = detail;
    return finding;
}

// No value means the file is there and readable. The two missing cases are picked out before the
// general test of the status, which would class them as unreadable; a dangling link keeps its
// reason as detail, so it can be told from a file that is simply absent.
std::optional<ContentFinding> presence(const QString& path)
{
    const ContentFileStatus status = checkContentFile(path);
    if (status.fault == ContentFileFault::Missing)
        return problem(ContentProblem::Missing);
    if (status.fault == ContentFileFault::DanglingLink)
        return problem(ContentProblem::Missing, status.textUz());
    if (!status.ok())
        return problem(ContentProblem::Unreadable, status.textUz());
    if (!QFileInfo(path).isReadable())
        return problem(ContentProblem::Unreadable, QStringLiteral("o'qishga ruxsat yo'q"));
    return std::nullopt;
}

// The first bytes of a content file, enough to tell what it is.
QByteArray head(const QString& path)
{
    const ContentFileHandle file(path);
    if (!file.isOpen())
        return {};
    QByteArray bytes(512, Qt::Uninitialized);
    const ssize_t count = ::read(file.descriptor(), bytes.data(), std::size_t(bytes.size()));
    // Drops the uninitialised tail of the buffer: a file of 100 bytes gives 100 bytes, and a
    // failed read (-1) gives none.
    bytes.truncate(count < 0 ? 0 : qsizetype(count));
    return bytes;
}

// The tables write paths with backslashes. The result is resolved against the current directory,
// so a CurrentFolder has to be in place when this is called.
QString contentFile(const QString& path)
{
    return resolveContentPath(QString(path).replace(u'\\', u'/')).path;
}

// Where a document (a chapter, a lesson or their folder) is found, as the document view opens it.
QString documentFile(const QString& programFolder, const QString& path)
{
    return resolveContentPath(documentAddress(programFolder, path)).path;
}

// "3,2 s"
QString uzSeconds(double seconds)
{
    return QString::number(seconds, 'f', 1).replace(u'.', u',') + QStringLiteral(" s");
}

// Largest clip read whole to walk its frames; the opening recitation of a few minutes is far under it.
constexpr qint64 kMostWalkedClipBytes = 64 * 1024 * 1024;

// A clip that plays, walked frame by frame: cut in its last frame, or far shorter or longer than its
// header says (the frame count of a Xing, Info or VBRI header; the file's size at its bitrate for
// one of a constant bitrate), as a file copied only in part is.
std::optional<ContentFinding> checkClipLength(const QString& path)
{
    const ContentFileBytes file = readContentFile(path, kMostWalkedClipBytes);
    // A failed read gives no finding: checkClip comes here after the audio service has opened the
    // clip, so the length test is an addition to that result.
    if (!file.status.ok())
        return std::nullopt;
    const MpegStream stream = scanMpegStream(file.bytes);
    if (stream.lastFrameCut)
        return problem(
            ContentProblem::Damaged,
            QStringLiteral("oxirgi kadri kesilgan: fayl oxirigacha nusxalanmagan bo'lishi mumkin"));
    // The rate is a divisor below, so a stream without one is not judged.
    if (stream.sampleRate == 0)
        return std::nullopt;
    const auto far = [](double found, double said) {
        // The tolerance is 5 % of the stated length but at least 0.1 s: a clip said to last 60 s
        // may be off by 3 s, one of 1 s by 0.1 s rather than 0.05 s.
        return std::abs(found - said) > std::max(0.1, said / 20);
    };
    const double seconds = stream.seconds();
    if (stream.headerFrames) {
        // For example, 1000 frames of 1152 samples at 44100 Hz promise 26.1 s. If the walk finds
        // 500 such frames, 13.1 s, the gap is far over the 1.3 s allowed and the clip counts as
        // damaged. The header's count is preferred to the bitrate estimate below.
        const double said = double(*stream.headerFrames) * stream.samplesPerFrame / stream.sampleRate;
        if (far(seconds, said))
            return problem(ContentProblem::Damaged,
                           QStringLiteral("sarlavhasiga ko'ra %1 ovoz bo'lishi kerak, faylda esa %2 bor")
                               .arg(uzSeconds(said), uzSeconds(seconds)));
    } else if (stream.sameBitrate) {
        // The bitrate is in kilobits per second: 160000 bytes at 128 give 1280000 / 128000 = 10 s.
        // A clip of varying bitrate without a frame count has no such estimate and passes
        // untested.
        const double said = double(stream.audioBytes) * 8.0 / (stream.bitrate * 1000.0);
        if (far(seconds, said))
            return problem(
                ContentProblem::Damaged,
                QStringLiteral("hajmi va bitreytiga ko'ra %1 ovoz bo'lishi kerak, faylda esa %2 bor")
                    .arg(uzSeconds(said), uzSeconds(seconds)));
    }
    return std::nullopt;
}

// What a clip the decoder refused is, in Uzbek.
QString notMp3Uz(const QString& path)
{
    const ContentFileHandle file(path);
    // A file that cannot be opened is treated like Mpeg, which leaves the switch without an answer
    // and goes on to the general file kind below.
    switch (file.isOpen() ? clipContentOf(file.descriptor()) : ClipContent::Mpeg) {
    case ClipContent::Wav:
        return QStringLiteral("MP3 emas: bu WAV ovoz");
    case ClipContent::Ogg:
        return QStringLiteral("MP3 emas: bu OGG ovoz");
    case ClipContent::Flac:
        return QStringLiteral("MP3 emas: bu FLAC ovoz");
    case ClipContent::TagOnly:
        return QStringLiteral("MP3 emas: bu faqat ID3 yorlig'i, ovozi yo'q");
    case ClipContent::Mpeg:
        break;
    }
    const FileKind kind = fileKindOf(head(path));
    // The MP3 kind has wording of its own, since the other sentence would say that the file is not
    // an MP3 but an MP3.
    return kind == FileKind::Mp3 ? QStringLiteral("MP3 fayli, lekin undagi ovozni o'qib bo'lmaydi")
                                 : QStringLiteral("MP3 emas: bu %1").arg(fileKindNameUz(kind));
}

std::optional<ContentFinding> checkClip(const QString& path, AudioService& audio)
{
    const AudioService::OpenResult opened = audio.openElement(path);
    switch (opened.error) {
    case AudioResult::Ok:
        // Opening is the whole playing test. The handle is given back at once, and the length is
        // then measured from the file's own bytes.
        audio.close(opened.handle);
        return checkClipLength(contentFile(path));
    case AudioResult::FileNotFound:
        return problem(ContentProblem::Missing);
    case AudioResult::CannotRead:
        // presence may give a more exact reason, such as a lack of permission. If it finds nothing
        // wrong, the plain finding stands, so a clip the audio service could not read does not
        // pass.
        return presence(contentFile(path)).value_or(problem(ContentProblem::Unreadable));
    default:
        return problem(ContentProblem::Damaged, notMp3Uz(contentFile(path)));
    }
}

std::optional<ContentFinding> checkPicture(const QString& path, QImage& decoded)
{
    // When this returns early or the loading below throws, decoded keeps the null image the caller
    // passed in.
    if (auto absent = presence(contentFile(path)))
        return absent;
    try {
        LoadedPicture picture = loadPictureFile(path);
        // Handed over before the warnings are looked at, so a partly damaged picture reaches the
        // caller together with its finding.
        decoded = std::move(picture.image);
        if (picture.warnings > 0)
            return problem(ContentProblem::PartlyDamaged);
    } catch (const PictureTooLarge& large) {
        // Caught ahead of the general Error, so that size is named as the cause instead of damage.
        return problem(ContentProblem::TooLarge, large.messageUz());
    } catch (const Error& error) {
        return problem(ContentProblem::Damaged, pictureTroubleUz(head(contentFile(path)), error));
    }
    return std::nullopt;
}

std::optional<ContentFinding> checkDocument(const QString& programFolder, const QString& path)
{
    const QString address = documentFile(programFolder, path);
    if (auto absent = presence(address))
        return absent;
    // The permission test in presence does not prove that opening works, so the file is really
    // opened. Its text is not examined: a document that opens and is not empty passes.
    const ContentFileHandle file(address);
    if (!file.isOpen())
        return problem(ContentProblem::Unreadable, file.status().textUz());
    if (file.size() == 0)
        return problem(ContentProblem::Damaged, QStringLiteral("bo'sh fayl"));
    return std::nullopt;
}

QString problemName(ContentProblem problem)
{
    switch (problem) {
    case ContentProblem::Missing:
        return QStringLiteral("yo'q");
    case ContentProblem::Unreadable:
        return QStringLiteral("o'qib bo'lmaydi");
    case ContentProblem::Damaged:
        return QStringLiteral("buzilgan");
    case ContentProblem::PartlyDamaged:
        return QStringLiteral("buzilgan (faqat bir qismi ochiladi)");
    case ContentProblem::TooLarge:
        // TooLarge takes its words from the return after the switch. A new kind of problem added
        // without a case would get the same words.
        break;
    }
    return QStringLiteral("juda katta");
}

QString problemWords(const ContentFinding& finding)
{
    QString words = problemName(finding.problem);
    // The words for PartlyDamaged already end in brackets, so no second pair is added.
    if (!finding.detail.isEmpty() && finding.problem != ContentProblem::PartlyDamaged)
        words += QStringLiteral(" (%1)").arg(finding.detail);
    return words;
}

// The lessons of the courses that need none, found at programFolder, each added to toCheck as a
// document. A lesson is there when anything stands at its path, so that a link to nothing or a pipe
// in a lesson's place is named too.
QList<SchoolLessons> findSchoolLessons(const QString& programFolder, QList<ContentFile>& toCheck)
{
    QList<SchoolLessons> found;
    for (const auto& [course, documents] :
         {std::pair{kTolib, &tolibDocuments()}, std::pair{kNahw, &nahwDocuments()}}) {
        SchoolLessons lessons;
        lessons.course = course;
        const QString first = documents->first().document;
        // The folder comes from the first document: X\Y\01.htm gives X/Y. This needs a document
        // list that is not empty and whose documents lie in one folder.
        lessons.folder = first.left(first.lastIndexOf(u'\\')).replace(u'\\', u'/');
        lessons.folderFound = QFileInfo(documentFile(programFolder, lessons.folder)).isDir();
        // folderFound is part of the loop condition, so without the folder no lesson is looked
        // for.
        for (qsizetype i = 0; i < documents->size() && lessons.folderFound; ++i) {
            const QString& document = (*documents)[i].document;
            if (checkContentFile(documentFile(programFolder, document)).fault != ContentFileFault::Missing) {
                // Lessons are numbered by their place in the table from 1, which
                // describeSchoolLessons prints as the button number: index 0 is button 1.
                lessons.lessons.append(int(i) + 1);
                // From here on the lesson is checked like a required file. One that is absent is
                // not added, so it cannot be reported as missing.
                toCheck.append({course, document, ContentKind::Document});
            }
        }
        // Added even when the folder was not found; describeReport leaves such entries out.
        found.append(lessons);
    }
    return found;
}

QString describeSchoolLessons(const SchoolLessons& lessons)
{
    const QString head = QStringLiteral("%1 — %2: ").arg(lessons.course, lessons.folder);
    const QString none = QStringLiteral("bu kursga dars qo'yish shart emas");
    if (lessons.lessons.isEmpty())
        return head + QStringLiteral("dars yo'q (01.htm … 11.htm nomli fayl topilmadi); %1.\n").arg(none);
    QStringList files, buttons;
    for (int n : lessons.lessons) {
        // The file name is rebuilt from the number, padded to two digits, so 7 gives 07.htm. The
        // text is right as long as the documents in the table are named by their position.
        files << QStringLiteral("%1.htm").arg(n, 2, 10, QLatin1Char('0'));
        buttons << QString::number(n);
    }
    return head + QStringLiteral("%1 ta dars bor: %2 (%3-tugma); %4, darssiz tugmalar hech narsa qilmaydi.\n")
                      .arg(uzNumber(files.size()), files.join(QStringLiteral(", ")),
                           buttons.join(QStringLiteral(", ")), none);
}

} // namespace

QList<ContentFile> expectedContent()
{
    QList<ContentFile> files;
    files.append({kOpening, QStringLiteral("Basm.mp3"), ContentKind::Clip});
    for (const PageRecord& page : PageCatalogue::pages())
        files.append({kPrimer, page.picturePath, ContentKind::Picture});

    // A folder's own geometry plays exactly these clips too: its rules give every page the clips of
    // its row table, as the built-in geometry does.
    const HotspotTableResult table = HotspotTable::readEmbedded();
    // Without the table the clips cannot be listed, and a shorter list would let a folder without
    // them pass as complete.
    if (!table.ok())
        throw Error(QStringLiteral("ContentError"), table.error);
    QSet<QString> seen;
    QStringList clips;
    for (const Hotspot& hotspot : table.table.hotspots()) {
        // Several hotspots may name one clip; it is listed once, so that it is checked and counted
        // once.
        if (!seen.contains(hotspot.clip)) {
            seen.insert(hotspot.clip);
            clips.append(hotspot.clip);
        }
    }
    // Clip ids sort in page order, so each sound folder's clips come together.
    std::sort(clips.begin(), clips.end());
    for (const QString& clip : clips)
        files.append({kPrimer, PageCatalogue::clipPath(clip), ContentKind::Clip});

    // Only Tajwid and the reading course are required here. The lessons of the two other document
    // courses are optional and join the list in checkContent if they are found.
    for (const CourseDocument& chapter : tajwidDocuments())
        files.append({kTajwid, chapter.document, ContentKind::Document});
    for (const CourseDocument& lesson : readingDocuments())
        files.append({kReading, lesson.document, ContentKind::Document});
    return files;
}

int ContentReport::missing() const
{
    return int(std::count_if(findings.begin(), findings.end(),
                             [](const ContentFinding& f) { return f.problem == ContentProblem::Missing; }));
}

int ContentReport::damaged() const
{
    // Whatever is not missing counts as damaged, unreadable and too large files included, so the
    // two counts add up to all findings: 10 with 4 missing leave 6.
    return int(findings.size()) - missing();
}

namespace {

// The finding named by the course, folder and file name of the file it is about.
ContentFinding located(ContentFinding finding, const ContentFile& file)
{
    // X\Y\1.jpg gives folder X/Y and file 1.jpg. Without a backslash the index is -1: the folder
    // stays empty and mid(0) keeps the whole name, as for Basm.mp3.
    const qsizetype slash = file.path.lastIndexOf(u'\\');
    finding.course = file.course;
    finding.folder = slash < 0 ? QString() : file.path.left(slash).replace(u'\\', u'/');
    finding.file = file.path.mid(slash + 1);
    return finding;
}

// The path has to match the catalogue's spelling exactly. Null means that the picture belongs to
// no page, and then its hotspots are not judged.
const PageRecord* pageOfPicture(const QString& path)
{
    for (const PageRecord& page : PageCatalogue::pages())
        if (page.picturePath == path)
            return &page;
    return nullptr;
}

} // namespace

QString uzNumber(qint64 n)
{
    QString digits = QString::number(std::abs(n));
    // Works from the right, so an inserted space does not shift the places still to come: 1234567
    // becomes 1234 567 at 4, then 1 234 567 at 1. Stopping above 0 keeps 123 from getting a
    // leading space.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u' ');
    return n < 0 ? u'-' + digits : digits;
}

ContentReport checkContent(const QString& folder, const QList<ContentFile>& files, AudioService& audio,
                           const ContentProgress& progress, const HotspotTable* geometry)
{
    ContentReport report;
    report.folder = QDir::toNativeSeparators(QDir(folder).absolutePath());
    // Made absolute before CurrentFolder changes the directory; a relative folder would afterwards
    // be looked for inside itself. The closing slash matters too, as its length is cut off
    // document paths below.
    const QString programFolder = QDir(folder).absolutePath() + QLatin1Char('/');
    const CurrentFolder current(folder);
    // A copy, because the lessons found are appended to it. The total given to progress is
    // therefore the size of this list, not of the caller's.
    QList<ContentFile> checked = files;
    report.schoolLessons = findSchoolLessons(programFolder, checked);
    for (const ContentFile& file : checked) {
        std::optional<ContentFinding> finding;
        switch (file.kind) {
        case ContentKind::Clip:
            finding = checkClip(file.path, audio);
            break;
        case ContentKind::Picture: {
            QImage picture;
            finding = checkPicture(file.path, picture);
            const PageRecord* page = pageOfPicture(file.path);
            // A picture decoded only in part is named as damaged already.
            if (geometry != nullptr && page != nullptr && !picture.isNull() && !finding) {
                // Reached only with a geometry to test, a picture from the catalogue and a clean
                // decoding. A page without hotspots is not compared with its picture.
                const QList<Hotspot> hotspots = geometry->page(page->pageId);
                const PageFit fit =
                    hotspots.isEmpty() ? PageFit{} : judgePageFit(picture, page->pageId, hotspots);
                // Misfits and unsure pages go into lists of their own, so they do not add to the
                // missing or damaged counts.
                if (fit.judgement() == FitJudgement::DoesNotFit)
                    report.misfits.append({page->pageId, fit.problemsUz()});
                else if (fit.judgement() == FitJudgement::Unsure)
                    report.unsureFits.append(page->pageId);
            }
            break;
        }
        case ContentKind::Document:
            finding = checkDocument(programFolder, file.path);
            break;
        }
        ++report.checked;
        // The path is asked for again in the way its kind is opened, documents from the program
        // folder and the rest from the current one, to learn whether the name matched only in
        // another letter case.
        const QString asked = file.kind == ContentKind::Document ? documentAddress(programFolder, file.path)
                                                                 : QString(file.path).replace(u'\\', u'/');
        const ResolvedPath resolved = resolveContentPath(asked);
        const ContentFinding place = located({}, file);
        // Counts the file whether or not it has a finding. describeReport compares this total with
        // the number of missing files to see whether the whole folder is absent.
        ++report.folderSizes[ContentReport::groupKey(file.course, place.folder)];
        if (finding) {
            // A file with a finding is not listed under the other letter case as well, so it
            // appears in one of the two lists at most.
            report.findings.append(located(*finding, file));
        } else if (resolved.match == ResolvedPath::Match::OtherCase) {
            ContentFinding renamed = place;
            const QString found = QDir::fromNativeSeparators(resolved.path);
            // Document paths begin with the program folder, which is cut off so that the rest can
            // be compared part by part with the name asked for: /a/B/01.htm under /a/ leaves
            // B/01.htm.
            renamed.detail = file.kind == ContentKind::Document ? found.mid(programFolder.size()) : found;
            report.otherCase.append(renamed);
        }
        // The callback is optional. It runs after a file is fully judged, so its last call has
        // both numbers equal.
        if (progress)
            progress(report.checked, int(checked.size()));
    }
    return report;
}

QString summaryLine(const ContentReport& report)
{
    QString line =
        QStringLiteral("%1: %2 ta fayl tekshirildi, ").arg(report.folder, uzNumber(report.checked));
    // The phrase brings its own leading comma, so an empty one leaves no stray punctuation in
    // either form of the sentence.
    const QString otherCase = report.otherCase.isEmpty()
                                  ? QString()
                                  : QStringLiteral(", %1 tasi boshqa katta-kichik harf bilan topildi")
                                        .arg(uzNumber(report.otherCase.size()));
    line += report.complete() ? QStringLiteral("yo'q yoki buzilgani yo'q") + otherCase
                              : QStringLiteral("%1 tasi yo'q, %2 tasi buzilgan%3")
                                    .arg(uzNumber(report.missing()), uzNumber(report.damaged()), otherCase);
    // The folder is called complete only when nothing above said otherwise.
    QStringList but;
    // checkContent does not set this flag; it holds its default unless the caller changes it
    // before asking for the summary.
    if (!report.geometryStarts)
        but << QStringLiteral("bosiladigan joylar jadvali bilan dastur ishga tushmaydi");
    if (!report.misfits.isEmpty())
        but << QStringLiteral("%1 ta sahifada joylar rasmdagi yozuvga tushmaydi")
                   .arg(uzNumber(report.misfits.size()));
    if (!report.unsureFits.isEmpty())
        but << QStringLiteral("%1 ta sahifada joylar yozuvga tushishini bilib bo'lmadi")
                   .arg(uzNumber(report.unsureFits.size()));
    if (report.complete() && but.isEmpty())
        return line + QStringLiteral(": papka to'liq.");
    // Missing or damaged files without further doubts end in a plain full stop. With doubts, they
    // follow after "lekin", joined by "va", whether or not the files themselves are complete.
    if (but.isEmpty())
        return line + u'.';
    return line + QStringLiteral(", lekin ") + but.join(QStringLiteral(" va ")) + u'.';
}

QString describeReport(const ContentReport& report)
{
    QString text;
    const auto& findings = report.findings;
    // Takes one run of neighbouring findings of the same course and folder at a time: folders A,
    // A, B give the runs 0 to 2 and 2 to 3. The first finding matches itself, so end passes start
    // and the loop moves on.
    for (qsizetype start = 0; start < findings.size();) {
        const ContentFinding& first = findings[start];
        qsizetype end = start;
        bool allMissing = true;
        while (end < findings.size() && findings[end].course == first.course &&
               findings[end].folder == first.folder) {
            allMissing = allMissing && findings[end].problem == ContentProblem::Missing;
            ++end;
        }
        const QString folder = first.folder.isEmpty() ? QStringLiteral("papkaning o'zi") : first.folder;
        text += QStringLiteral("%1 — %2:\n").arg(first.course, folder);
        const int size = report.folderSizes.value(ContentReport::groupKey(first.course, first.folder));
        // With 12 files in the folder, 12 missing ones become one line, while 11 are listed by
        // name. A folder with a single file is not summed up, so that file is still named.
        if (allMissing && size > 1 && end - start == size) {
            text += QStringLiteral("  yo'q: bu papkadagi %1 ta faylning hammasi\n").arg(uzNumber(size));
        } else {
            for (qsizetype i = start; i < end; ++i)
                text += QStringLiteral("  %1: %2\n").arg(problemWords(findings[i]), findings[i].file);
        }
        start = end;
    }
    if (!report.otherCase.isEmpty()) {
        // One line for each file or folder named otherwise, so a folder copied in capitals is one
        // rename, not a line for every file in it.
        text += QStringLiteral("Boshqa katta-kichik harf bilan topildi (dastur ularni topadi; nomini "
                               "tuzatsangiz, aniq bo'ladi):\n");
        QSet<QString> listed;
        for (const ContentFinding& renamed : report.otherCase) {
            const QStringList asked =
                (renamed.folder.isEmpty() ? renamed.file : renamed.folder + u'/' + renamed.file).split(u'/');
            const QStringList found = renamed.detail.split(u'/');
            // Folders and file name are compared level by level, as far as both paths reach. Asked
            // for Sound/a.mp3 and found as SOUND/a.mp3, the first level is listed and the second
            // is equal.
            for (qsizetype i = 0; i < std::min(asked.size(), found.size()); ++i) {
                const QString foundPrefix = found.mid(0, i + 1).join(u'/');
                // The whole path down to this level is remembered, not the bare name, so equal
                // names in different folders are listed separately, while the next file in SOUND
                // adds no second line for it.
                if (asked[i] == found[i] || listed.contains(foundPrefix))
                    continue;
                listed.insert(foundPrefix);
                text += QStringLiteral("  %1: so'ralgan nomi %2\n").arg(foundPrefix, asked[i]);
            }
        }
    }
    if (!report.misfits.isEmpty()) {
        text +=
            QStringLiteral("Ikkinchi muallim — %1 ta sahifada bosiladigan joylar rasmdagi yozuvga tushmaydi "
                           "(ogohlantirish; saboq-hotspots bilan moslang):\n")
                .arg(uzNumber(report.misfits.size()));
        for (const PageMisfit& misfit : report.misfits)
            text +=
                QStringLiteral("  %1: %2\n").arg(misfit.page, misfit.problemsUz.join(QStringLiteral("; ")));
    }
    if (!report.unsureFits.isEmpty())
        text +=
            QStringLiteral("Ikkinchi muallim — %1 ta sahifaning rasmi ishonchli o'qilmadi, joylar yozuvga "
                           "tushishini bilib bo'lmadi (xato topilmadi; saboq-hotspots bilan ko'zdan "
                           "kechiring): %2\n")
                .arg(uzNumber(report.unsureFits.size()), report.unsureFits.join(QStringLiteral(", ")));
    for (const SchoolLessons& lessons : report.schoolLessons) {
        // A course whose optional folder is absent is left out of the text altogether; an existing
        // folder without lessons is still described.
        if (lessons.folderFound)
            text += describeSchoolLessons(lessons);
    }
    return text + summaryLine(report) + QLatin1Char('\n');
}

} // namespace saboq
