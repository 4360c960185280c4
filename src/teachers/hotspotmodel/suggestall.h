// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pagejudge.h"
#include "primerdata/hotspottable.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace saboq::hotspots {

// "Suggest all pages": which pages are tried, what is put in place and what the teacher is told. A
// page changed by hand (its regions differ from the built-in table) and a page that fits its picture
// already are left alone unless the teacher asks for them, and so is a page whose picture could not be
// read surely enough to judge it (the built-in rows may well be right, and a suggestion there is
// doubtful too); a page whose suggestion is not sure of itself keeps what it had.

// What the teacher asks for besides the pages still as built in.
struct SuggestAllChoice
{
    bool handChanged = false; // pages that differ from the built-in geometry
    bool fitting = false;     // pages whose hotspots already fit their picture, or may (unsure)
};

// What "Suggest all pages" did, page ids in catalogue order.
struct SuggestAllReport
{
    QStringList suggested;                  // replaced by their suggestion
    QStringList notDone;                    // tried, but no sure suggestion: left as they were, and marked
    QStringList handChanged;                // left alone: changed by hand
    QStringList fitting;                    // left alone: they fit their picture already
    QStringList unsure;                     // left alone: no miss found, the picture not read surely
    QMap<QString, QList<Hotspot>> hotspots; // the suggested pages' new hotspots
    QMap<QString, QStringList> problems;    // why, for each page not done, in Uzbek
};

// The pages to try, in catalogue order; those left alone go into report's handChanged, fitting and
// unsure. stateOf tells how a page stands (PageState::Ready: it obeys the rules and fits its picture).
QStringList pagesToSuggest(const HotspotTable& current, const HotspotTable& builtIn, SuggestAllChoice choice,
                           const std::function<PageState(const QString& pageId)>& stateOf,
                           SuggestAllReport* report);

// Reads each page's picture in folder and suggests its hotspots on worker threads, filling report's
// suggested, notDone, hotspots and problems. waiting(done) runs on the calling thread every few
// milliseconds until every page is done, so that a window can keep drawing meanwhile.
void suggestPages(const QString& folder, const QStringList& pageIds, SuggestAllReport* report,
                  const std::function<void(int done)>& waiting);

// What the teacher is told once it is done, in Uzbek.
struct SuggestAllSummary
{
    QString text;       // the box's text, a line for each kind of page
    QString statusLine; // for the status bar
    QStringList failed; // "03.1: why", one for each page not done
};

SuggestAllSummary summarizeSuggestAll(const SuggestAllReport& report);

} // namespace saboq::hotspots
