// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pagejudge.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace saboq::hotspots {

// What the editor tells of a page, in Uzbek: the check panel's text and the page list's mark.
struct PageReport
{
    PageState state = PageState::Judging;
    QString text;
};

// notes: whatever keeps the courseware from starting with the page (its unread table lines, the
// rules it breaks, why no suggestion came), empty when nothing does; verdict: how its hotspots lie
// on its picture, none while it is being judged.
PageReport reportPage(const QString& pageId, const QStringList& notes,
                      const std::optional<FitVerdict>& verdict);

// The page list's mark: the state's, unless the table's line for the page could not be read or
// "suggest all pages" could not do it.
QString pageListMark(PageState state, bool unreadLine, bool notSuggested);

} // namespace saboq::hotspots
