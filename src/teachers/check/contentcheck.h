// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace saboq {

class AudioService;
class HotspotTable;

enum class ContentKind
{
    Clip,
    Picture,
    Document,
};

// One file the courseware asks for. path is its content path (backslash separators): clips and
// pictures resolve against the folder the program is started from, documents against the program
// folder; in a runnable layout the two are one folder.
struct ContentFile
{
    QString course; // as the menu names it, or "Ochilish" for the splash's recitation
    QString path;
    ContentKind kind = ContentKind::Clip;
};

// Every content file of the courseware, in course order: the opening recitation, the 62 page
// pictures, every clip the primer's built-in hotspot table plays, the Tajwid chapters and the
// reading lessons.
QList<ContentFile> expectedContent();

enum class ContentProblem
{
    Missing,       // no file at that path
    Unreadable,    // there, but cannot be read (permissions, a folder in its place, I/O)
    Damaged,       // read, but not a clip or picture the courseware can play or show
    PartlyDamaged, // a picture that decodes only in part, the rest shown grey
    TooLarge       // a picture sound but of more pixels than the courseware shows
};

struct ContentFinding
{
    QString course;
    QString folder; // the file's folder, with '/' separators ("Muallim(sound)/08.1"); empty for the top
    QString file;   // the file's name within that folder
    ContentProblem problem = ContentProblem::Missing;
    QString detail; // in Uzbek, what is wrong where it adds something ("JPEG emas: bu PNG rasm")
};

// A page whose hotspots do not lie over its picture's print: a warning, since the courseware still
// starts and plays; a learner's click may only miss.
struct PageMisfit
{
    QString page;
    QStringList problemsUz; // "3 ta yozuv ustida joy yo'q", ...
};

// The lessons a school gave one of the courses that need none, as found in a folder: lesson n is the
// document nn.htm in the course's folder, a button that does nothing where it is not.
struct SchoolLessons
{
    QString course;
    QString folder;           // with '/' separators: "HTML/Tolib"
    bool folderFound = false; // in any letter case
    QList<int> lessons;       // found, in lesson order: anything at a lesson's path, checked as a document
};

struct ContentReport
{
    QString folder;
    int checked = 0;
    QList<ContentFinding> findings; // in the order of expectedContent()
    // Files there only in another letter case: no problem, since the courseware finds them too. Each
    // has Missing as its problem and the name it really has, relative to the folder, as its detail.
    QList<ContentFinding> otherCase;
    QHash<QString, int> folderSizes; // files checked per course and folder, keyed by groupKey
    QList<PageMisfit> misfits;       // in page order, when a geometry was given to judge against
    // Pages where no miss was found but the picture could not be read surely enough to say that
    // every click lands: not counted as misfits, not called fine either.
    QStringList unsureFits;
    // Both courses that need no lessons, in menu order.
    QList<SchoolLessons> schoolLessons;
    bool geometryStarts = true; // false: the courseware will not start with the folder's table

    static QString groupKey(const QString& course, const QString& folder) { return course + u'\t' + folder; }

    bool complete() const { return findings.isEmpty(); }
    int missing() const;
    int damaged() const; // every problem but Missing
};

// Called after each file with the number checked so far and the total.
using ContentProgress = std::function<void(int checked, int total)>;

// Checks files against folder as the courseware would open them: each clip through audio's
// openElement (and closed again), each picture through loadPictureFile, each document at its
// documentAddress. With a geometry, each page picture that decodes is also judged against its
// page's hotspots. Beyond files, the lessons a school gave the courses that need none are checked
// as documents wherever something stands at their paths; those missing are no finding, since the
// courses need none. The current directory is folder while it runs and is restored afterwards.
// Raises Error("ContentError") when folder cannot be made the current directory.
ContentReport checkContent(const QString& folder, const QList<ContentFile>& files, AudioService& audio,
                           const ContentProgress& progress = {}, const HotspotTable* geometry = nullptr);

// In Uzbek: the findings grouped by course and folder, one line per file (one line for a folder whose
// files are all missing), the files found in another letter case, the pages whose hotspots do not fit
// their picture (one line a page, starting with its id), those that could not be judged surely (one
// line naming them), the school's lessons of each course that
// needs none and has its folder, then the summary line.
QString describeReport(const ContentReport& report);
// "PAPKA: 1 615 ta fayl tekshirildi, 3 tasi yo'q, 1 tasi buzilgan." (or "... papka to'liq." when
// nothing at all is wrong); it names a table the courseware will not start with, misfits, and pages
// that could not be judged surely.
QString summaryLine(const ContentReport& report);
// 1615 as "1 615", grouped as Uzbek writes numbers.
QString uzNumber(qint64 n);

} // namespace saboq
