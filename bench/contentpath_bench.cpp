// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
// The letter-case lookup every content open goes through, against the existence check an open
// made before it: the exact path must stay the fast path, and a path in another letter case
// costs a listing of each folder on the way. On long paths the lookup must grow with the number
// of components, never with the number of ways through them: "ab/../" beside folders "Ab" and
// "aB" doubles the ways with every repetition.
#include "benchsupport.h"
#include "media/contentpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace saboq;
using namespace saboq::bench;

namespace {

// A sound folder as the primer has them: 30 clips.
void makeFolder(const QString& folder)
{
    // Makes the parent folders as well.
    QDir().mkpath(folder);
    for (int i = 1; i <= 30; ++i) {
        // Names run from 01.01.MP3 to 01.30.MP3. The files stay empty, as only their names are
        // looked up. The number is filled in before the folder is prepended, so a percent sign in
        // the folder's path does no harm.
        QFile file(folder + QStringLiteral("/01.%1.MP3").arg(i, 2, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly))
            std::exit(1);
    }
}

// Milliseconds for one call: the median of seven runs of kCalls calls each, as a single call is
// too short to time well. A run of 4 ms over 2000 calls gives 0.002, printed as 2 us.
double perCall(const std::function<void()>& call, int kCalls = 2000)
{
    std::vector<double> runs;
    for (int run = 0; run < 7; ++run)
        runs.push_back(millisecondsOf([&] {
                           for (int i = 0; i < kCalls; ++i)
                               call();
                       }) /
                       kCalls);
    return median(runs);
}

} // namespace

int main()
{
    QTemporaryDir dir;
    // Two folders whose names differ only in letter case, each holding one sound folder. They stay
    // apart only on a file system that tells case apart.
    makeFolder(dir.path() + QStringLiteral("/Muallim(sound)/01.1"));
    makeFolder(dir.path() + QStringLiteral("/MUALLIM(SOUND)/01.2"));
    const QString exact = dir.path() + QStringLiteral("/Muallim(sound)/01.1/01.17.MP3");
    // Only the extension differs from the file on disk.
    const QString lastOther = dir.path() + QStringLiteral("/Muallim(sound)/01.1/01.17.mp3");
    // The first folder exists exactly as written but holds no 01.2, which lies under
    // MUALLIM(SOUND). The lookup has to turn to the sibling, not stop at the exact match.
    const QString allOther = dir.path() + QStringLiteral("/Muallim(sound)/01.2/01.17.mp3");
    // The clips end at 30, so no letter case makes this name match.
    const QString missing = dir.path() + QStringLiteral("/Muallim(sound)/01.1/01.99.mp3");

    // Writes to a volatile must be carried out, which keeps the compiler from dropping the
    // results. They are not checked: a wrong match would still be timed.
    volatile bool sink = false;
    const double reference = perCall([&] { sink = QFileInfo::exists(exact); });
    const double exactHit =
        perCall([&] { sink = resolveContentPath(exact).match == ResolvedPath::Match::Exact; });
    const double last =
        perCall([&] { sink = resolveContentPath(lastOther).match == ResolvedPath::Match::OtherCase; });
    const double folder =
        perCall([&] { sink = resolveContentPath(allOther).match == ResolvedPath::Match::OtherCase; });
    const double absent =
        perCall([&] { sink = resolveContentPath(missing).match == ResolvedPath::Match::Missing; });

    // Long paths: 32 folders deep, and the detours of 18 and 36 "ab/../" repetitions.
    QString deepExact = dir.path();
    // Starts from the same real path, so only the components added below differ in case.
    QString deepOther = dir.path();
    for (int i = 0; i < 32; ++i) {
        deepExact += QStringLiteral("/Level%1").arg(i);
        deepOther += QStringLiteral("/level%1").arg(i);
    }
    // Made before the file name is appended, or page.jpeg would itself become a folder.
    QDir().mkpath(deepExact);
    // The temporary creates an empty file and closes it at the end of the statement.
    QFile(deepExact + QStringLiteral("/page.jpeg")).open(QIODevice::WriteOnly);
    deepExact += QStringLiteral("/page.jpeg");
    deepOther += QStringLiteral("/PAGE.JPEG");
    QDir().mkpath(dir.path() + QStringLiteral("/Ab"));
    QDir().mkpath(dir.path() + QStringLiteral("/aB"));
    // Only aB holds the page, so a lookup that settles on Ab for the last "ab" does not find it.
    QFile(dir.path() + QStringLiteral("/aB/page.jpeg")).open(QIODevice::WriteOnly);
    // Two repetitions with "ab/page.jpeg" give "ab/../ab/../ab/page.jpeg" below the temporary
    // folder. The benchmarks build this string inside the timed call, so its small cost is part of
    // their figures.
    const auto detours = [&](int repetitions, const char* last) {
        return dir.path() + u'/' + QStringLiteral("ab/../").repeated(repetitions) + QLatin1String(last);
    };
    const double deepReference = perCall([&] { sink = QFileInfo::exists(deepExact); });
    const double deepExactHit =
        perCall([&] { sink = resolveContentPath(deepExact).match == ResolvedPath::Match::Exact; });
    // Fewer calls than the default, as each one lists folders all the way down.
    const double deepAll =
        perCall([&] { sink = resolveContentPath(deepOther).match == ResolvedPath::Match::OtherCase; }, 100);
    const double detoursFound18 = perCall(
        [&] {
            sink = resolveContentPath(detours(18, "ab/page.jpeg")).match == ResolvedPath::Match::OtherCase;
        },
        100);
    // A missing file is the hard case: no lucky early hit can end the search. Trying each way
    // through 18 repetitions would mean 2^18, or 262144, of them.
    const double detoursMissing18 = perCall(
        [&] {
            sink = resolveContentPath(detours(18, "ab/other.jpeg")).match == ResolvedPath::Match::Missing;
        },
        100);
    // Twice the repetitions, to tell linear growth from doubling: the ways through are now 2^36.
    const double detoursMissing36 = perCall(
        [&] {
            sink = resolveContentPath(detours(36, "ab/other.jpeg")).match == ResolvedPath::Match::Missing;
        },
        100);
    (void)sink;
    // perCall() gives milliseconds, hence the factor of 1000.
    std::printf("existence check of the exact path (reference): %.2f us per path\n", reference * 1000);
    // Ratios to the plain check on the same machine say more than bare times. The limit is only
    // printed, and the exit code does not depend on it.
    std::printf("exact path through the lookup: ratio %.2f (should stay under 1.5)\n", exactHit / reference);
    std::printf("file name in another case (30 names listed): ratio %.1f\n", last / reference);
    std::printf("folder and file in another case: ratio %.1f\n", folder / reference);
    std::printf("missing file (its folder listed): ratio %.1f\n", absent / reference);
    std::printf("existence check of the exact path 32 folders deep (reference): %.2f us per path\n",
                deepReference * 1000);
    std::printf("exact path 32 folders deep through the lookup: ratio %.2f\n", deepExactHit / deepReference);
    std::printf("every one of its 33 components in another case: ratio %.1f\n", deepAll / deepReference);
    // The detour figures are set against the check of the 32-folder path, not of a detour path, so
    // they compare with each other and with the deep lookups above.
    std::printf("18 detours \"ab/../\" beside Ab and aB, file found: ratio %.1f\n",
                detoursFound18 / deepReference);
    std::printf("18 detours, file missing: ratio %.1f\n", detoursMissing18 / deepReference);
    // The last figure needs no reference: it divides one lookup by the other, and 2 means that the
    // cost doubled with the length.
    std::printf("36 detours, file missing: ratio %.1f (%.2f times 18 detours: linear is about 2)\n",
                detoursMissing36 / deepReference, detoursMissing36 / detoursMissing18);
    return 0;
}
