// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
// The document courses on the real screens and web views. (a) Memory of the whole program (its
// own process and every web engine helper below it, by proportional set size) once every chapter
// and lesson has been opened, against its memory after the first document. (b) The time from a
// lesson click to the end of the document's load, against a direct load into a bare view.
//
// bench_document [--pace machine|learner] [--contents-link]: the next click as soon as a load has
// finished (machine, the default) or a second after the previous click (learner). With
// --contents-link every document gets a table of contents at its top whose link leads to a
// heading further down, and the link is followed once the document has loaded, so that every
// view has a history to go back in. Memory after all documents is taken 0, 1, 3, 6 and 10 s
// after the last click as well as once settled. It runs on the platform QT_QPA_PLATFORM names,
// offscreen when unset; bench/document-bench.sh runs both paces, with and without the link,
// offscreen and on a virtual X display, where the web engine draws and memory behaves as on a
// learner's.
#include "courses/documents/readingscreen.h"
#include "courses/documents/tajwidscreen.h"
#include "media/audio/sdlaudioservice.h"
#include "media/documentview/documentengine.h"
#include "media/documentview/documentview.h"
#include "media/documentview/webdocument.h"
#include "media/pictures/deferredpicture.h"
#include "media/pictureview/pictureview.h"
#include "media/programfolder.h"
#include "shell/errorreporter.h"
#include "shell/shell.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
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

// A contents link at the top of every document, to a heading a few screens further down.
bool addContentsLinks(const QString& folder)
{
    QByteArray filler;
    for (int i = 0; i < 60; ++i)
        filler += "<p>Davomi " + QByteArray::number(i) + "</p>";
    QDirIterator it(folder, {QStringLiteral("*.htm")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadWrite))
            return false;
        QByteArray text = file.readAll();
        text.replace("<body>", "<body>\n<p><a id=\"mundarija\" href=\"#xulosa\">Xulosa</a></p>");
        text.replace("</body>", filler + "<h2 id=\"xulosa\">Xulosa</h2>" + filler + "</body>");
        if (!file.resize(0) || file.write(text) != text.size())
            return false;
    }
    return true;
}

// Follows the contents link of the document a view shows, as the learner's click would, and
// returns once the page has gone to its heading.
bool followContentsLink(DocumentView& view)
{
    auto* web = view.findChild<QWebEngineView*>();
    if (!web)
        return false;
    web->page()->runJavaScript(QStringLiteral("document.getElementById('mundarija').click()"));
    QElapsedTimer timer;
    timer.start();
    while (view.url().fragment() != QStringLiteral("xulosa") && timer.elapsed() < 10000)
        spin(10);
    return view.url().fragment() == QStringLiteral("xulosa");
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
    bool contentsLink = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--pace" && i + 1 < argc &&
            (qstrcmp(argv[i + 1], "learner") == 0 || qstrcmp(argv[i + 1], "machine") == 0)) {
            learnerPace = qstrcmp(argv[++i], "learner") == 0;
        } else if (arg == "--contents-link") {
            contentsLink = true;
        } else {
            std::fprintf(stderr, "usage: bench_document [--pace machine|learner] [--contents-link]\n");
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    prepareWebEngine();
    useDocumentEngine(webDocumentEngine());
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    QTemporaryDir dir;
    if (!dir.isValid() ||
        QProcess::execute(QStringLiteral("bash"), {QStringLiteral(SABOQ_MAKE_DOCUMENTS), dir.path()}) != 0) {
        std::fprintf(stderr, "document_bench: cannot make the sample documents\n");
        return 1;
    }
    if (contentsLink && !addContentsLinks(dir.path())) {
        std::fprintf(stderr, "document_bench: cannot add the contents links\n");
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
    QElapsedTimer sinceLastClick;
    int linksMissed = 0;
    const auto openAll = [&](DocumentCourseScreen& screen, std::size_t count) {
        for (std::size_t i = 0; i < std::min(count, screen.lessons().size()); ++i) {
            const DocumentLesson& lesson = screen.lessons()[i];
            auto* button = screen.findChild<QWidget*>(screen.lessonButtonNames().at(i));
            auto* view = screen.findChild<DocumentView*>(lesson.view);
            const double ms = LoadClock(*view).run([&] {
                sinceLastClick.start();
                QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            });
            clicks.push_back(ms);
            if (contentsLink && !followContentsLink(*view))
                ++linksMissed;
            if (learnerPace && sinceLastClick.elapsed() < kLearnerClickMs)
                spin(int(kLearnerClickMs - sinceLastClick.elapsed()));
        }
    };
    // Memory at given seconds after the last click, while the releases it left may be pending.
    const std::vector<int> afterClickMs{0, 1000, 3000, 6000, 10000};
    const auto memoryAfterLastClick = [&] {
        std::vector<Memory> figures;
        for (int at : afterClickMs) {
            if (sinceLastClick.elapsed() < at)
                spin(int(at - sinceLastClick.elapsed()));
            figures.push_back(programMemory());
        }
        return figures;
    };

    shell.showScreen(tajwid);
    openAll(tajwid, 1);
    const Memory first = settledMemory();
    clicks.clear();
    openAll(tajwid, tajwid.lessons().size());
    shell.showScreen(reading);
    shell.hideScreen(tajwid);
    openAll(reading, reading.lessons().size());
    const std::vector<Memory> allSoon = memoryAfterLastClick();
    const Memory all = settledMemory();
    const double allSettledSeconds = sinceLastClick.elapsed() / 1000.0;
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
    std::printf("platform %s, %s pace, %s\n", qPrintable(QGuiApplication::platformName()),
                learnerPace ? "learner's (a click a second)" : "machine (no rest between clicks)",
                contentsLink ? "a contents link followed in each document" : "no link followed");
    show(QStringLiteral("before any document:"), start);
    show(QStringLiteral("after the first document:"), first);
    show(QStringLiteral("after all %1 documents:").arg(documents), all);
    show(QStringLiteral("after all of them once more:"), again);
    std::printf("all documents / first document:        %5.2f (bound %.2f: %s)\n",
                all.megabytes / first.megabytes, kMemoryBound,
                all.megabytes <= kMemoryBound * first.megabytes ? "kept" : "EXCEEDED");
    for (std::size_t i = 0; i < afterClickMs.size(); ++i) {
        std::printf("all documents / first, %d s after the last click: %5.2f (%s)\n", afterClickMs[i] / 1000,
                    allSoon[i].megabytes / first.megabytes,
                    allSoon[i].megabytes <= kMemoryBound * first.megabytes ? "within the bound" : "above it");
    }
    std::printf("settled %.1f s after the last click\n", allSettledSeconds);
    std::printf("once more / first document:            %5.2f\n", again.megabytes / first.megabytes);
    if (contentsLink)
        std::printf("contents links not followed:           %d\n", linksMissed);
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
