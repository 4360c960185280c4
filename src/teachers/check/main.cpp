// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "contentcheck.h"
#include "geometrycheck.h"
#include "media/audio/sdlaudioservice.h"
#include "media/error.h"
#include "primerdata/contentgeometry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

using namespace saboq;

namespace {

// On a terminal only, so logs and tests see no carriage returns.
class ProgressLine final
{
public:
    ProgressLine() : m_shown(::isatty(STDERR_FILENO) == 1) {}
    ~ProgressLine()
    {
        if (m_shown)
            std::fputs("\r\033[K", stderr);
    }
    void operator()(int checked, int total) const
    {
        if (m_shown && (checked % 16 == 0 || checked == total))
            std::fprintf(stderr, "\rChecking content: %d of %d files", checked, total);
    }

private:
    bool m_shown;
};

} // namespace

// Exit codes: 0 every file is there and sound, 1 some are missing or damaged or the folder's hotspot
// geometry keeps the courseware from starting, 2 the command line is wrong or the folder cannot be read.
int main(int argc, char* argv[])
{
    // Opening a clip needs no sound output; the dummy driver keeps SDL from looking for one.
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() != 2 || args[1].startsWith(QLatin1Char('-'))) {
        err << "usage: saboq-check FOLDER\n"
               "Checks that FOLDER holds every content file the courseware asks for, and that its\n"
               "hotspot geometry (Images/Muallim/hotspots.tsv), where it has one, lets the courseware start.\n";
        return 2;
    }
    const QFileInfo folder(args[1]);
    if (!folder.isDir() || !folder.isReadable() || !folder.isExecutable()) {
        err << "The content folder " << QDir::toNativeSeparators(folder.absoluteFilePath())
            << (folder.exists() ? " cannot be read.\n" : " does not exist.\n");
        return 2;
    }
    try {
        const ContentGeometry geometry = readContentGeometry(folder.absoluteFilePath());
        out << describeGeometry(geometry);
        SdlAudioService audio;
        ContentReport report;
        {
            const ProgressLine progress;
            report = checkContent(folder.absoluteFilePath(), expectedContent(), audio, std::cref(progress));
        }
        out << describeReport(report);
        return report.complete() && geometry.ok() ? 0 : 1;
    } catch (const Error& error) {
        err << error.message() << '\n';
        return 2;
    }
}
