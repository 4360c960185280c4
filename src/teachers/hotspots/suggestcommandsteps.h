// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The steps of the suggest command, for suggestcommand.cpp and its tests: parse the arguments, read
// the folder's table, choose the pages, suggest them, assemble the whole table, write it, report
// what was left alone. Every word a step says goes on err, in Uzbek.

#include "hotspotsuggest/suggest.h"
#include "primerdata/hotspottable.h"
#include "primerdata/pagecatalogue.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

namespace saboq::detail {

// The folder's table as it stands, read line by line, for writing over it without losing a page.
struct FolderTable
{
    QString path; // where it is, or where it goes when there is none
    bool exists = false;
    QByteArray bytes;       // as read
    HotspotTableLines read; // every row that could be read
    // Written by our tools: read whole and in exactly the form they write.
    bool ours() const { return !exists || (read.whole() && HotspotTable(read.table).toTsv() == bytes); }
};

// The command line: the flags first, then the folder and the pages to suggest.
struct SuggestArguments
{
    bool write = false;
    bool allPages = false;
    QDir folder;
    QList<const PageRecord*> named; // each once, in the order given
};

struct PageChoice
{
    QList<const PageRecord*> pages; // to suggest
    QStringList kept;               // changed by a teacher, so left alone
    bool leaveFitting = false;      // a page that fits its picture (or may: unsure) is left alone too
};

struct Suggestions
{
    QMap<QString, PageSuggestion> pages;
    QStringList fitting; // left alone: they fit their pictures already
    QStringList unsure;  // left alone: no miss found, but their pictures could not be read surely
};

struct NewTable
{
    QByteArray tsv;
    int needHand = 0; // suggested pages with problems
};

// nullopt when the arguments end the command (help, a folder or a page that cannot be), with the
// code it ends with.
std::optional<SuggestArguments> parseArguments(const QStringList& arguments, QTextStream& err, int& exitCode);

// Reads the table. When it cannot be read at all it is never written over: nullopt, with why; for
// standard output the built-in table stands in for it.
std::optional<FolderTable> readFolderTable(const QDir& folder, bool writing, QTextStream& err);

// Every line of the table that could not be read, saying whether its row was left out.
void reportUnreadLines(const FolderTable& table, QTextStream& err);

// True when standard output is the very file the table lives in.
bool outputIsTheTable(const QString& tablePath);

// A page's rows of the folder's table, or the built-in ones when it has none that can be read.
QList<Hotspot> keptRows(const FolderTable& own, const HotspotTable& builtIn, const QString& pageId);

// The pages to suggest: those named, else every page; with --write, a page the teacher has changed
// is kept unless named, and so is one that fits its picture unless --all is given.
PageChoice choosePages(const SuggestArguments& args, const FolderTable& own, const HotspotTable& builtIn);

// Each chosen page suggested from its picture; nullopt when a picture cannot be read.
std::optional<Suggestions> suggestPages(const QDir& folder, const PageChoice& choice, const FolderTable& own,
                                        const HotspotTable& builtIn, QTextStream& err);

// The whole table: the suggested pages and the kept rows of the others, with each suggested page's
// problems named on err.
NewTable assembleTable(const Suggestions& suggested, const FolderTable& own, const HotspotTable& builtIn,
                       QTextStream& err);

// The folder's table written over atomically, unless it holds these bytes already; false when it
// could not be.
bool writeFolderTable(const FolderTable& own, const QByteArray& tsv, qsizetype suggested, QTextStream& err);

// The pages left alone, and how to have them suggested too.
void reportLeftAlone(const SuggestArguments& args, const PageChoice& choice, const Suggestions& suggested,
                     QTextStream& err);

} // namespace saboq::detail
