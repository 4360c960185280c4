// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace saboq {

// Where a content file really is. Content made on Windows names its files in any letter case;
// copied to Linux, "IMAGES/MUALLIM/04.1.JPEG" must still be found when the program asks for
// "Images/Muallim/04.1.jpeg".
struct ResolvedPath
{
    // The file to open: the given path when it exists, else the case-matched one; the given path
    // when nothing matches.
    QString path;
    enum class Match
    {
        Exact,
        OtherCase,
        Missing
    } match = Match::Missing;
};

// Resolves a native path (absolute, or relative to the current directory). The given path is
// tried first; only when it does not exist is each missing component matched, ignoring letter
// case (Unicode case folding), among the entries of its folder. Of several matches the one that
// differs least is taken: the fewest characters differing from the asked name, then the lowest
// name in code-point order; a matching folder that lacks the rest gives way to the next match.
ResolvedPath resolveContentPath(const QString& path);

} // namespace saboq
