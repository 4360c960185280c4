// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "suggestion.h"

namespace saboq::hotspots {

// Answers for a build without suggestions: the query says no, a suggestion comes back empty and
// the command fails.
bool canSuggest()
{
    return false;
}

Suggestion suggestHotspots(const QImage&, QStringView)
{
    return {};
}

int runSuggest(const QStringList&, QTextStream&, QTextStream& err)
{
    err << "Bu nusxada rasmdan joy taklif qilish yo'q.\n";
    return 2;
}

} // namespace saboq::hotspots
