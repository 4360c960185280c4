// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "contentcheck.h"
#include "geometrycheck.h"
#include "media/audio/sdlaudioservice.h"
#include "media/contentfile.h"
#include "media/contentpath.h"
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
            std::fprintf(stderr, "\rTekshirilmoqda: %d / %d fayl", checked, total);
    }

private:
    bool m_shown;
};

} // namespace

// Exit codes: 0 every file is there and sound, 1 some are missing or damaged or the folder's hotspot
// geometry keeps the courseware from starting, 2 the command line is wrong or the folder cannot be read.
// Hotspots that do not fit their page's picture, and pages that could not be judged surely, are
// warnings and leave the exit code alone.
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
        err << "Foydalanish: saboq-check PAPKA\n"
               "PAPKAda dastur so'raydigan har bir tarkib fayli borligini, bosiladigan joylar jadvali\n"
               "(Images/Muallim/hotspots.tsv) bo'lsa, u bilan dastur ishga tushishini va joylar sahifa\n"
               "rasmlariga tushishini tekshiradi.\n";
        return 2;
    }
    const QFileInfo folder(args[1]);
    if (!folder.isDir() || !folder.isReadable() || !folder.isExecutable()) {
        const QString shown = QDir::toNativeSeparators(folder.absoluteFilePath());
        err << (!folder.exists() ? QStringLiteral("Tarkib papkasi yo'q: %1\n").arg(shown)
                : folder.isDir()
                    ? QStringLiteral("Tarkib papkasini o'qib bo'lmadi (ruxsat yo'q): %1\n").arg(shown)
                    : QStringLiteral("Bu papka emas, fayl: %1\n").arg(shown));
        return 2;
    }
    try {
        const ContentGeometry geometry = readContentGeometry(folder.absoluteFilePath());
        out << describeGeometry(geometry, folder.absoluteFilePath());
        // The pictures are judged against the geometry the courseware will use, or, when the folder's
        // table is broken, against the rows of it that can be read, which the teacher is mending.
        HotspotTable judged = geometry.table;
        if (geometry.fromFolder && !geometry.ok()) {
            const ContentFileBytes file =
                readContentFile(resolveContentPath(contentGeometryFile(folder.absoluteFilePath())).path,
                                ContentGeometry::kMaxFileSize);
            if (file.status.ok())
                judged = HotspotTable::parseLines(file.bytes).table;
        }
        SdlAudioService audio;
        ContentReport report;
        {
            const ProgressLine progress;
            report = checkContent(folder.absoluteFilePath(), expectedContent(), audio, std::cref(progress),
                                  &judged);
        }
        report.geometryStarts = geometry.ok();
        out << describeReport(report);
        return report.complete() && geometry.ok() ? 0 : 1;
    } catch (const Error& error) {
        err << error.message() << '\n';
        return 2;
    }
}
