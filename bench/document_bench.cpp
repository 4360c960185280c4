// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
// The document courses on the real screens and web views. (a) Memory of the whole program (its
// own process and every web engine helper below it, by proportional set size) once every chapter
// and lesson has been opened, against its memory after the first document. (b) The time from a
// lesson click to the end of the document's load, against a direct load into a bare view.
//
// bench_document [--pace machine|learner]: the next click as soon as a load has finished
// (machine, the default) or a second after the previous click (learner). It runs on the platform
// QT_QPA_PLATFORM names, offscreen when unset; bench/document-bench.sh runs both paces offscreen
// and on a virtual X display, where the web engine draws and memory behaves as on a learner's.
#include "courses/documents/readingscreen.h"
#include "courses/documents/tajwidscreen.h"
#include "media/audio/sdlaudioservice.h"
#include "media/documentview/documentview.h"
#include "media/pictures/deferredpicture.h"
#include "media/pictures/pictureview.h"
#include "media/programfolder.h"
#include "shell/errorreporter.h"
#include "shell/shell.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace saboq;

namespace {

constexpr double kMemoryBound = 1.2;
constexpr double kLearnerClickMs = 1000;

// Proportional set size shares each library page among all processes that map it, so it moves
// with what else runs on the machine (other programs on the web engine, say); the unique set size
// (pages of this process tree alone) does not, and tells the program's own growth.
struct Memory
{
    double megabytes = 0;
    double ownMegabytes = 0; // the program's own process, without the web engine's helpers
    double uniqueMegabytes = 0;
    int processes = 0;
};

// This process and all its descendants: the web engine's zygotes and renderers.
Memory programMemory()
{
    std::map<int, int> parents;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!isPid || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The command name may hold spaces and parentheses: the fields that follow start after the last ')'.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            parents[pid] = fields[1].toInt();
    }
    std::vector<int> family{int(getpid())};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, parent] : parents) {
            if (std::find(family.begin(), family.end(), parent) != family.end() &&
                std::find(family.begin(), family.end(), pid) == family.end()) {
                family.push_back(pid);
                grew = true;
            }
        }
    }
    Memory memory;
    for (int pid : family) {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        ++memory.processes;
        for (const QByteArray& line : rollup.readAll().split('\n')) {
            const qsizetype colon = line.indexOf(':');
            const QByteArray field = line.left(colon);
            const double megabytes = line.mid(colon + 1).trimmed().split(' ').first().toDouble() / 1024.0;
            if (field == "Pss") {
                memory.megabytes += megabytes;
                if (pid == getpid())
                    memory.ownMegabytes += megabytes;
            } else if (field == "Private_Clean" || field == "Private_Dirty") {
                memory.uniqueMegabytes += megabytes;
            }
        }
    }
    return memory;
}

void spin(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Memory once the engine has let go of what it is freeing: stable to 1 % over one and a half
// seconds, or as it is ten seconds after the last click.
Memory settledMemory()
{
    Memory last = programMemory();
    int stable = 0;
    for (int round = 0; round < 20 && stable < 3; ++round) {
        spin(500);
        const Memory now = programMemory();
        stable = std::abs(now.megabytes - last.megabytes) < 0.01 * last.megabytes ? stable + 1 : 0;
        last = now;
    }
    return last;
}

// Runs the event loop until the view's load finishes; the milliseconds from start() to then.
class LoadClock
{
public:
    explicit LoadClock(DocumentView& view) : m_view(view) {}
    double run(const std::function<void()>& start)
    {
        QEventLoop loop;
        QObject::connect(&m_view, &DocumentView::loadFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        start();
        loop.exec();
        return double(timer.nsecsElapsed()) / 1e6;
    }

private:
    DocumentView& m_view;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class FolderExecutablePath final : public ExecutablePath
{
public:
    explicit FolderExecutablePath(QString path) : m_path(std::move(path)) {}
    QString executablePath() const override { return m_path; }

private:
    QString m_path;
};

} // namespace

int main(int argc, char** argv)
{
    bool learnerPace = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--pace" && i + 1 < argc &&
            (qstrcmp(argv[i + 1], "learner") == 0 || qstrcmp(argv[i + 1], "machine") == 0)) {
            learnerPace = qstrcmp(argv[++i], "learner") == 0;
        } else {
            std::fprintf(stderr, "usage: bench_document [--pace machine|learner]\n");
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    prepareWebEngine();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    QTemporaryDir dir;
    if (!dir.isValid() ||
        QProcess::execute(QStringLiteral("bash"), {QStringLiteral(SABOQ_MAKE_DOCUMENTS), dir.path()}) != 0) {
        std::fprintf(stderr, "document_bench: cannot make the sample documents\n");
        return 1;
    }

    SdlAudioService audio;
    RecordingReporter errors;
    WebDocumentOpener opener;
    FolderExecutablePath executable(dir.path() + QStringLiteral("/Saboq"));
    Shell shell(QStringLiteral("Saboq"), errors, audio, opener, executable);
    TForm4 tajwid(shell);
    TForm5 reading(shell);
    shell.registerScreen(tajwid);
    shell.registerScreen(reading);
    // As the program does while its splash is on: the covers are decoded before any lesson.
    decodeDeferredPicturesAhead();
    for (const QWidget* screen : {static_cast<QWidget*>(&tajwid), static_cast<QWidget*>(&reading)}) {
        for (const PictureView* view : screen->findChildren<PictureView*>())
            view->hasPicture();
    }
    const Memory start = programMemory();

    // Clicks each lesson button of a screen in turn, each as soon as the previous load finished,
    // or at a learner's pace a second after the previous click.
    std::vector<double> clicks;
    const auto openAll = [&](DocumentCourseScreen& screen, std::size_t count) {
        for (std::size_t i = 0; i < std::min(count, screen.lessons().size()); ++i) {
            const DocumentLesson& lesson = screen.lessons()[i];
            auto* button = screen.findChild<QWidget*>(screen.lessonButtonNames().at(i));
            const double ms = LoadClock(*screen.findChild<DocumentView*>(lesson.view)).run([&] {
                QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            });
            clicks.push_back(ms);
            if (learnerPace && ms < kLearnerClickMs)
                spin(int(kLearnerClickMs - ms));
        }
    };

    shell.showScreen(tajwid);
    openAll(tajwid, 1);
    const Memory first = settledMemory();
    clicks.clear();
    openAll(tajwid, tajwid.lessons().size());
    shell.showScreen(reading);
    shell.hideScreen(tajwid);
    openAll(reading, reading.lessons().size());
    const Memory all = settledMemory();
    const std::size_t documents = clicks.size();
    // Whether hidden views were released at all: what the memory figures rest on, and unlike
    // them not moved by what else runs on the machine.
    const auto releasedViews = [&] {
        int released = 0;
        for (const QWidget* screen : {static_cast<QWidget*>(&tajwid), static_cast<QWidget*>(&reading)}) {
            for (const DocumentView* view : screen->findChildren<DocumentView*>())
                released += view->isDiscarded();
        }
        return released;
    };
    const int releasedAfterAll = releasedViews();

    // Every chapter and lesson once more: their views were discarded, and are made active again.
    shell.showScreen(tajwid);
    shell.hideScreen(reading);
    openAll(tajwid, tajwid.lessons().size());
    shell.showScreen(reading);
    shell.hideScreen(tajwid);
    openAll(reading, reading.lessons().size());
    const Memory again = settledMemory();
    const int releasedAgain = releasedViews();
    const std::vector<double> repeated(clicks.begin() + std::ptrdiff_t(documents), clicks.end());
    clicks.resize(documents);
    shell.hideScreen(reading);

    // The reference: the same documents loaded straight into fresh bare views of the same size,
    // so that making a view's page at its first load is on both sides. Each view lives until the
    // next one has loaded, as a clicked lesson's view does, so the shared renderer stays up.
    QWidget window;
    window.setGeometry(tajwid.geometry());
    const QRect viewRect = tajwid.findChild<DocumentView*>(QStringLiteral("WBKirish"))->geometry();
    window.show();
    std::vector<double> direct;
    std::unique_ptr<DocumentView> previous;
    for (const DocumentLesson& lesson : reading.lessons()) {
        auto bare = std::make_unique<DocumentView>(&window);
        bare->setGeometry(viewRect);
        bare->show();
        const QUrl url = QUrl::fromLocalFile(documentAddress(reading.programFolder(), lesson.document));
        direct.push_back(LoadClock(*bare).run([&] { bare->load(url); }));
        previous = std::move(bare);
    }
    previous.reset();

    const auto show = [](const QString& when, const Memory& m) {
        std::printf(
            "memory %-31s %5.1f MB in %d processes (program %.1f MB, helpers %.1f MB), unique %.1f MB\n",
            qPrintable(when), m.megabytes, m.processes, m.ownMegabytes, m.megabytes - m.ownMegabytes,
            m.uniqueMegabytes);
    };
    std::printf("platform %s, %s pace\n", qPrintable(QGuiApplication::platformName()),
                learnerPace ? "learner's (a click a second)" : "machine (no rest between clicks)");
    show(QStringLiteral("before any document:"), start);
    show(QStringLiteral("after the first document:"), first);
    show(QStringLiteral("after all %1 documents:").arg(documents), all);
    show(QStringLiteral("after all of them once more:"), again);
    std::printf("all documents / first document:        %5.2f (bound %.2f: %s)\n",
                all.megabytes / first.megabytes, kMemoryBound,
                all.megabytes <= kMemoryBound * first.megabytes ? "kept" : "EXCEEDED");
    std::printf("once more / first document:            %5.2f\n", again.megabytes / first.megabytes);
    std::printf("views released, all documents:         %d of %zu; once more: %d\n", releasedAfterAll,
                documents, releasedAgain);
    std::printf("unique, all documents / first:         %5.2f; once more / first: %.2f\n",
                all.uniqueMegabytes / first.uniqueMegabytes, again.uniqueMegabytes / first.uniqueMegabytes);
    const double firstClicks = median(clicks);
    const double repeatClicks = median(repeated);
    const double reference = median(direct);
    std::printf("click to load, first visits:          %5.1f ms median over %zu clicks\n", firstClicks,
                clicks.size());
    std::printf("click to load, second visits:         %5.1f ms median over %zu clicks\n", repeatClicks,
                repeated.size());
    std::printf("load into a fresh bare view:           %5.1f ms median over %zu loads\n", reference,
                direct.size());
    std::printf("first-visit click / bare load:         %5.2f\n", firstClicks / reference);
    std::printf("second-visit click / bare load:        %5.2f\n", repeatClicks / reference);
    if (!errors.messages().isEmpty())
        std::printf("errors shown: %s\n", qPrintable(errors.messages().join(u"; ")));
    return 0;
}
