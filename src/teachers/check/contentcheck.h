// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

namespace saboq {

class AudioService;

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
    QString course; // as the menu names it, or "Opening" for the splash's recitation
    QString path;
    ContentKind kind = ContentKind::Clip;
};

// Every content file of the courseware, in course order: the opening recitation, the 62 page
// pictures, every clip the primer's built-in hotspot table plays, the Tajwid chapters and the
// reading lessons.
QList<ContentFile> expectedContent();

enum class ContentProblem
{
    Missing,      // no file at that path
    Unreadable,   // there, but cannot be read (permissions, a folder in its place, I/O)
    Damaged,      // read, but not a clip or picture the courseware can play or show
    PartlyDamaged // a picture that decodes only in part, the rest shown grey
};

struct ContentFinding
{
    QString course;
    QString folder; // the file's folder, with '/' separators ("Muallim(sound)/08.1"); empty for the top
    QString file;   // the file's name within that folder
    ContentProblem problem = ContentProblem::Missing;
    QString detail; // the loader's or the audio service's words, where they add something
};

struct ContentReport
{
    QString folder;
    int checked = 0;
    QList<ContentFinding> findings;  // in the order of expectedContent()
    QHash<QString, int> folderSizes; // files checked per course and folder, keyed by groupKey

    static QString groupKey(const QString& course, const QString& folder) { return course + u'\t' + folder; }

    bool complete() const { return findings.isEmpty(); }
    int missing() const;
    int damaged() const; // every problem but Missing
};

// Called after each file with the number checked so far and the total.
using ContentProgress = std::function<void(int checked, int total)>;

// Checks files against folder as the courseware would open them: each clip through audio's
// openElement (and closed again), each picture through loadPictureFile, each document at its
// documentAddress. The current directory is folder while it runs and is restored afterwards.
// Raises Error("ContentError") when folder cannot be made the current directory.
ContentReport checkContent(const QString& folder, const QList<ContentFile>& files, AudioService& audio,
                           const ContentProgress& progress = {});

// The findings grouped by course and folder, one line per file (one line for a folder whose files
// are all missing), then the summary line.
QString describeReport(const ContentReport& report);
// "Content of FOLDER: 1,615 files checked, 3 missing, 1 damaged." (or "... all present.")
QString summaryLine(const ContentReport& report);

} // namespace saboq
