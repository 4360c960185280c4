// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
// The letter-case lookup every content open goes through, against the existence check an open
// made before it: the exact path must stay the fast path, and a path in another letter case
// costs a listing of each folder on the way.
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
    QDir().mkpath(folder);
    for (int i = 1; i <= 30; ++i) {
        QFile file(folder + QStringLiteral("/01.%1.MP3").arg(i, 2, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly))
            std::exit(1);
    }
}

double perCall(const std::function<void()>& call)
{
    constexpr int kCalls = 2000;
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
    makeFolder(dir.path() + QStringLiteral("/Muallim(sound)/01.1"));
    makeFolder(dir.path() + QStringLiteral("/MUALLIM(SOUND)/01.2"));
    const QString exact = dir.path() + QStringLiteral("/Muallim(sound)/01.1/01.17.MP3");
    const QString lastOther = dir.path() + QStringLiteral("/Muallim(sound)/01.1/01.17.mp3");
    const QString allOther = dir.path() + QStringLiteral("/Muallim(sound)/01.2/01.17.mp3");
    const QString missing = dir.path() + QStringLiteral("/Muallim(sound)/01.1/01.99.mp3");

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
    (void)sink;
    std::printf("existence check of the exact path (reference): %.2f us per path\n", reference * 1000);
    std::printf("exact path through the lookup: ratio %.2f (should stay under 1.5)\n", exactHit / reference);
    std::printf("file name in another case (30 names listed): ratio %.1f\n", last / reference);
    std::printf("folder and file in another case: ratio %.1f\n", folder / reference);
    std::printf("missing file (its folder listed): ratio %.1f\n", absent / reference);
    return 0;
}
