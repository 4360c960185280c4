// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
// What reading a hotspot table of unreadable lines costs, up to the size limit: the courseware's
// strict reading of a content folder's table and the lenient one of the checker and the editor,
// each in a process of its own, its peak memory above the file's bytes already read as a share of
// the file's size, and its time against a plain read of the file (read whole, its lines counted).
#include "benchsupport.h"
#include "primerdata/contentgeometry.h"
#include "primerdata/hotspottable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace saboq;
using namespace saboq::bench;

namespace {

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs work in a child process and prints what it adds to the peak memory, against size bytes.
void measure(const char* what, const QString& path, qint64 size, double plain,
             const std::function<void()>& work)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        // The peak so far holds the bytes read before; the work reads them again.
        QFile file(path);
        const QByteArray before = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        const long base = peakKilobytes();
        const double ms = millisecondsOf(work);
        const double added = double(peakKilobytes() - base) * 1024.0;
        std::printf("  %-34s %7.1f ms = %5.1fx the plain read; peak memory +%.2fx the file's size\n", what,
                    ms, ms / plain, added / double(size));
        std::fflush(stdout);
        _exit(before.size() == size ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

} // namespace

int main()
{
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("Images/Muallim"));
    const QString path = contentGeometryFile(folder.path());
    const QByteArray header = QByteArray(HotspotTable::kHeader) + '\n';
    const QByteArray badRow = "99.9\t1\t10\t20\t30\t40\tinvisible\t01.1/01\n"; // no such page
    struct Case
    {
        const char* name;
        QByteArray text;
    };
    const qsizetype limit = ContentGeometry::kMaxFileSize;
    const Case cases[] = {
        {"4 MiB of empty lines", header + QByteArray(4 * 1024 * 1024, '\n')},
        {"16 MiB of empty lines", header + QByteArray(limit - header.size(), '\n')},
        {"16 MiB of rows of no page", header + badRow.repeated((limit - header.size()) / badRow.size())},
    };
    for (const Case& c : cases) {
        if (!writeFile(path, c.text))
            return 1;
        std::vector<double> plain;
        for (int i = 0; i < 5; ++i) {
            plain.push_back(millisecondsOf([&] {
                QFile file(path);
                if (file.open(QIODevice::ReadOnly))
                    (void)file.readAll().count('\n');
            }));
        }
        const double p = median(plain);
        std::printf("%s (%lld bytes), plain read %.1f ms:\n", c.name, static_cast<long long>(c.text.size()),
                    p);
        measure("courseware (strict, folder's table)", path, c.text.size(), p, [&] {
            const ContentGeometry g = readContentGeometry(folder.path());
            if (g.ok())
                std::fprintf(stderr, "table_bench: the table was read\n");
        });
        measure("checker and editor (lenient)", path, c.text.size(), p, [&] {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return;
            const HotspotTableLines read = HotspotTable::parseLines(file.readAll());
            if (read.whole())
                std::fprintf(stderr, "table_bench: the table was read whole\n");
        });
    }
    return 0;
}
