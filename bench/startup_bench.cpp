// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up on a real X server: the time from starting the courseware's executable to the first
// frame on the display that shows the splash picture, against the same time for the smallest
// program on the same stack (startup_reference.cpp), the two alternated on one virtual display
// (Xvfb) this benchmark starts itself. The X server tells of every change on the screen through
// its Damage extension on the root window; after each one the benchmark reads a few pixels and
// compares them with the splash picture stretched to the display.
//
// bench_startup [RUNS [PROGRAM]]: RUNS starts of each program (11 when not given), after one
// warm-up each; PROGRAM in place of the courseware built here (another build of it, say).
//
// bench_startup --learners N [PROGRAM]: a lab of N learners on one machine. N coursewares (PROGRAM
// in place of the one built here) start at the same moment, each on a virtual display of its own,
// with a home, runtime folder and session bus of its own and one read-only content folder shared
// by all; the time to each one's first splash frame and to its menu is set against one learner
// started alone.
// Each then opens the first Tajwid chapter and must show it. Then N copies of the reference, each
// showing the same chapter in its one web view. The memory of each further learner (proportional
// set size of its process tree, summed over all) is set against that of each further reference.
#include "media/pictures/picture.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>
#include <xcb/damage.h>
#include <xcb/xcb.h>

using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kDefaultRuns = 11;
constexpr auto kFrameTimeout = std::chrono::seconds(30);
// How far a pixel of the display may lie from the expected one, per channel: the program and the
// benchmark scale the picture with the same toolkit, but not necessarily by the same path.
constexpr int kTolerance = 24;

struct Sample
{
    int x = 0;
    int y = 0;
    std::array<int, 3> rgb{};
};

[[noreturn]] void die(const std::string& message)
{
    std::fprintf(stderr, "bench_startup: %s\n", message.c_str());
    std::exit(1);
}

// Points spread over the display, with the colours the stretched splash picture has there.
std::vector<Sample> splashSamples()
{
    const QImage picture =
        saboq::loadBuiltInPicture(QStringLiteral(":/assets/splash.jpg"))
            .image.scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    std::vector<Sample> samples;
    for (int row = 1; row <= 3; ++row) {
        for (int column = 1; column <= 3; ++column) {
            Sample s{kWidth * column / 4 + 7, kHeight * row / 4 + 5, {}};
            const QColor c = picture.pixelColor(s.x, s.y);
            s.rgb = {c.red(), c.green(), c.blue()};
            samples.push_back(s);
        }
    }
    return samples;
}

class Display
{
public:
    explicit Display(const QString& logPath)
    {
        int fds[2];
        if (pipe(fds) != 0)
            die("no pipe");
        m_server = fork();
        if (m_server == 0) {
            const std::string fd = std::to_string(fds[1]);
            const std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
            close(fds[0]);
            // A log that cannot be opened is no reason to stop: the server runs on without it.
            std::ignore = std::freopen(logPath.toLocal8Bit().constData(), "w", stderr);
            // -noreset: the server would otherwise reset whenever its last client leaves.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                   "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            die("Xvfb did not start; see " + logPath.toStdString());
        m_name = ":" + number;
        m_connection = xcb_connect(m_name.c_str(), nullptr);
        if (xcb_connection_has_error(m_connection))
            die("cannot connect to the virtual display " + m_name);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;

        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
        if (!damage || !damage->present)
            die("the X server has no Damage extension");
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(m_connection, xcb_damage_query_version(m_connection, 1, 1),
                                            nullptr));
        m_damage = xcb_generate_id(m_connection);
        xcb_damage_create(m_connection, m_damage, m_root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(m_connection);
    }

    ~Display()
    {
        xcb_disconnect(m_connection);
        kill(m_server, SIGTERM);
        waitpid(m_server, nullptr, 0);
    }

    const std::string& name() const { return m_name; }

    // Waits for damage on the screen until the samples show there, or the deadline passes.
    std::optional<Clock::time_point> waitUntilShown(const std::vector<Sample>& samples,
                                                    Clock::time_point deadline)
    {
        for (;;) {
            if (shows(samples))
                return Clock::now();
            if (!waitForDamage(deadline))
                return std::nullopt;
        }
    }

    // Drains what the screen reported until the samples no longer show.
    void waitUntilGone(const std::vector<Sample>& samples)
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
        while (shows(samples) && waitForDamage(deadline)) {
        }
        while (waitForDamage(Clock::now() + std::chrono::milliseconds(200))) {
        }
    }

    int descriptor() const { return xcb_get_file_descriptor(m_connection); }

    // Whether the screen reported a change since last asked, without waiting.
    bool changed() { return waitForDamage(Clock::now()); }

    bool shows(const std::vector<Sample>& samples, int tolerance = kTolerance)
    {
        std::vector<xcb_get_image_cookie_t> cookies;
        for (const Sample& s : samples)
            cookies.push_back(xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, int16_t(s.x),
                                            int16_t(s.y), 1, 1, ~0u));
        bool all = true;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            xcb_get_image_reply_t* reply = xcb_get_image_reply(m_connection, cookies[i], nullptr);
            if (!reply) {
                all = false;
                continue;
            }
            // Depth 24 in 32-bit little-endian pixels: blue, green, red, pad.
            const uint8_t* p = xcb_get_image_data(reply);
            const std::array<int, 3> rgb{p[2], p[1], p[0]};
            for (int c = 0; c < 3; ++c)
                all = all && std::abs(rgb[c] - samples[i].rgb[c]) <= tolerance;
            free(reply);
        }
        return all;
    }

private:
    // True after a damage report; the report is acknowledged so that the next change reports again.
    bool waitForDamage(Clock::time_point deadline)
    {
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const bool damage = (event->response_type & 0x7f) == m_damageEvent;
                free(event);
                if (damage) {
                    xcb_damage_subtract(m_connection, m_damage, XCB_NONE, XCB_NONE);
                    xcb_flush(m_connection);
                    return true;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&fd, 1, int(left.count()));
            if (xcb_connection_has_error(m_connection))
                die("lost the virtual display");
        }
    }

    pid_t m_server = -1;
    std::string m_name;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_damage_damage_t m_damage = 0;
    uint8_t m_damageEvent = 0;
};

struct Program
{
    const char* label;
    std::string path;
    std::vector<double> milliseconds;
};

// Starts the program in its own process group, so that ending the group ends the web engine's
// helpers too, with the content folder as its current directory, the environment given added.
pid_t start(const Program& program, const QString& folder, const std::string& display, const QString& log,
            const std::map<std::string, std::string>& environment = {},
            const std::vector<std::string>& arguments = {})
{
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        if (chdir(folder.toLocal8Bit().constData()) != 0)
            _exit(126);
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("QT_QPA_PLATFORM");
        // Without its log the program runs on, its output lost.
        std::ignore = std::freopen(log.toLocal8Bit().constData(), "a", stdout);
        std::ignore = std::freopen(log.toLocal8Bit().constData(), "a", stderr);
        std::vector<char*> argv{const_cast<char*>(program.path.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.path.c_str(), argv.data());
        _exit(127);
    }
    setpgid(pid, pid);
    return pid;
}

void stop(pid_t pid)
{
    kill(-pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    for (int i = 0; i < 100 && kill(-pid, 0) == 0; ++i)
        usleep(20000);
    kill(-pid, SIGKILL);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The content the program needs to start: the opening clip and the primer's preset clip.
QString makeContent(const QDir& dir)
{
    dir.mkpath(QStringLiteral("content/Muallim(sound)/01.1"));
    const QString content = dir.filePath(QStringLiteral("content"));
    if (!QFile::copy(QStringLiteral(SABOQ_FIXTURES "/audio/tone880.mp3"),
                     content + QStringLiteral("/Basm.mp3")) ||
        !QFile::copy(QStringLiteral(SABOQ_FIXTURES "/audio/tone440.mp3"),
                     content + QStringLiteral("/Muallim(sound)/01.1/01.03.mp3")))
        die("cannot make the content folder");
    return content;
}

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The proportional set size of a process and all its descendants (the web engine's helpers), MB.
double treeMegabytes(pid_t root)
{
    std::map<int, int> parents;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (entry.toInt() <= 0 || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            parents[entry.toInt()] = fields[1].toInt();
    }
    std::vector<int> family{int(root)};
    for (std::size_t i = 0; i < family.size(); ++i) {
        for (const auto& [pid, parent] : parents) {
            if (parent == family[i])
                family.push_back(pid);
        }
    }
    double megabytes = 0;
    for (int pid : family) {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : rollup.readAll().split('\n')) {
            if (line.startsWith("Pss:"))
                megabytes += line.mid(4).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return megabytes;
}

// How far a chapter's page background may lie from its colour: an error page is white.
constexpr int kPageTolerance = 3;

// Points along the bottom of a rectangle where a chapter shows its page's background only.
std::vector<Sample> chapterSamples(int left, int top, int width, int height)
{
    constexpr std::array<int, 3> kPage{0xff, 0xfd, 0xf3};
    std::vector<Sample> samples;
    for (int i = 1; i <= 3; ++i)
        samples.push_back({left + width * i / 4, top + height - 10, kPage});
    return samples;
}

// One learner's or reference's run on its display: when it first showed the splash, when the
// splash gave way to the menu, whether the chapter was shown and how soon after its click.
// A learner's session bus, as the login to a terminal server starts one for each session. Without
// one, the toolkit and the sound library try to start a bus themselves (forking the program to look
// for a launcher) while the program starts, which no session of a lab does.
class SessionBus
{
public:
    explicit SessionBus(const QString& folder)
    {
        const std::string socket = (folder + QStringLiteral("/bus")).toStdString();
        m_address = "unix:path=" + socket;
        m_daemon = fork();
        if (m_daemon == 0) {
            const std::string address = "--address=" + m_address;
            // Its complaints (it cannot raise its file limit, say) go to its log, not the results.
            std::ignore =
                std::freopen((folder + QStringLiteral("/bus.log")).toLocal8Bit().constData(), "w", stderr);
            execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", address.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 500 && access(socket.c_str(), F_OK) != 0; ++i)
            usleep(10000);
        if (access(socket.c_str(), F_OK) != 0)
            die("no session bus (dbus-daemon) for a learner");
    }
    ~SessionBus()
    {
        kill(m_daemon, SIGTERM);
        waitpid(m_daemon, nullptr, 0);
    }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    const std::string& address() const { return m_address; }

private:
    pid_t m_daemon = -1;
    std::string m_address;
};

struct Seat
{
    std::unique_ptr<Display> display;
    std::unique_ptr<SessionBus> bus;
    pid_t pid = -1;
    Clock::time_point begin;
    std::optional<double> splashMs;
    std::optional<double> menuMs;
    Clock::time_point chapterAsked;
    std::optional<double> chapterMs; // from the click on the chapter's button to the chapter shown
    bool chapter = false;
};

// Watches every seat's screen at once until each has done what watch() says, or the deadline.
void watchAll(std::vector<Seat>& seats, Clock::duration within, const std::function<bool(Seat&)>& watch)
{
    const Clock::time_point deadline = Clock::now() + within;
    std::vector<bool> done(seats.size(), false);
    for (bool first = true; Clock::now() < deadline; first = false) {
        std::vector<pollfd> fds;
        bool all = true;
        for (std::size_t i = 0; i < seats.size(); ++i) {
            if (!done[i] && (seats[i].display->changed() || first))
                done[i] = watch(seats[i]);
            all = all && done[i];
            fds.push_back({seats[i].display->descriptor(), POLLIN, 0});
        }
        if (all)
            return;
        poll(fds.data(), fds.size(), 10);
    }
}

double spread(const std::vector<Seat>& seats, std::optional<double> Seat::*field, bool largest)
{
    std::vector<double> values;
    for (const Seat& seat : seats) {
        if (seat.*field)
            values.push_back(*(seat.*field));
    }
    if (values.empty())
        return 0;
    return largest ? *std::max_element(values.begin(), values.end()) : median(values);
}

// The centres (or with --rect the rectangles) of controls, as the layout rules place them.
std::vector<std::vector<int>> locate(const QString& content, const QStringList& queries)
{
    QProcess locator;
    locator.setWorkingDirectory(content);
    locator.start(QStringLiteral(SABOQ_LOCATE), queries);
    if (!locator.waitForFinished(60000) || locator.exitCode() != 0)
        die("the locator failed: " + locator.readAllStandardError().toStdString());
    std::vector<std::vector<int>> found;
    for (const QByteArray& line : locator.readAllStandardOutput().trimmed().split('\n')) {
        std::vector<int> numbers;
        for (const QByteArray& n : line.simplified().split(' '))
            numbers.push_back(n.toInt());
        found.push_back(numbers);
    }
    return found;
}

void clickAt(const Display& display, const std::vector<int>& at)
{
    const std::string command = "DISPLAY=" + display.name() + " xdotool mousemove " + std::to_string(at[0]) +
                                " " + std::to_string(at[1]) + " click 1";
    if (std::system(command.c_str()) != 0)
        die("xdotool failed on " + display.name());
}

int lab(int learners, const QString& program)
{
    QTemporaryDir work;
    if (!work.isValid())
        die("no temporary folder");
    const QDir dir(work.path());
    const QString content = makeContent(dir);
    if (QProcess::execute(QStringLiteral("bash"), {QStringLiteral(SABOQ_MAKE_DOCUMENTS), content}) != 0)
        die("cannot make the sample documents");
    // The documents are looked for beside the program's real file, so it is copied in, with the
    // web engine's module it loads from its own folder.
    const QString installed = content + QStringLiteral("/Saboq");
    // A build from before the module has none.
    const QString module = QFileInfo(program).absolutePath() + QStringLiteral("/saboq-webengine.so");
    if (!QFile::copy(program, installed) ||
        (QFile::exists(module) && !QFile::copy(module, content + QStringLiteral("/saboq-webengine.so"))))
        die("cannot copy the program and its module into the content folder");
    const QString chapter = content + QStringLiteral("/HTML/Tajwid/01.Kirish.htm");
    const std::vector<std::vector<int>> centres =
        locate(content, {QStringLiteral("1024x768"), QStringLiteral("Form2/SpeedButton4"),
                         QStringLiteral("Form4/b001")});
    const std::vector<std::vector<int>> panel = locate(
        content, {QStringLiteral("--rect"), QStringLiteral("1024x768"), QStringLiteral("Form4/Panel3")});
    if (centres.size() != 2 || panel.size() != 1 || panel[0].size() != 4)
        die("the locator gave no places for the chapter's buttons");
    const std::vector<Sample> splash = splashSamples();
    const std::vector<Sample> inPanel = chapterSamples(panel[0][0], panel[0][1], panel[0][2], panel[0][3]);
    const std::vector<Sample> fullScreen = chapterSamples(0, 0, kWidth, kHeight);
    // Shared by every learner and no one's to change, as on a school's server.
    QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a-w"), content});
    const QString log = dir.filePath(QStringLiteral("programs.log"));
    const Program courseware{"courseware", installed.toStdString(), {}};
    const Program reference{"reference", SABOQ_REFERENCE, {}};

    // Each seat's own home and runtime folder: nothing writable is shared between learners.
    int seatsMade = 0;
    const auto seats = [&](int count) {
        std::vector<Seat> made(static_cast<std::size_t>(count));
        for (Seat& seat : made) {
            seat.display =
                std::make_unique<Display>(dir.filePath(QStringLiteral("xvfb%1.log").arg(seatsMade)));
            const QString session = dir.filePath(QStringLiteral("session/%1").arg(seatsMade));
            dir.mkpath(session);
            QFile::setPermissions(session,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            seat.bus = std::make_unique<SessionBus>(session);
            ++seatsMade;
        }
        return made;
    };
    const auto startAll = [&](std::vector<Seat>& all, const Program& program, bool showsChapter) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            const QString home = dir.filePath(QStringLiteral("home/%1-%2").arg(program.label).arg(i));
            dir.mkpath(home + QStringLiteral("/runtime"));
            QFile::setPermissions(home + QStringLiteral("/runtime"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            const std::map<std::string, std::string> environment{
                {"HOME", home.toStdString()},
                {"XDG_RUNTIME_DIR", (home + QStringLiteral("/runtime")).toStdString()},
                {"DBUS_SESSION_BUS_ADDRESS", all[i].bus->address()}};
            all[i].begin = Clock::now();
            all[i].pid = start(program, content, all[i].display->name(), log, environment,
                               showsChapter ? std::vector<std::string>{chapter.toStdString()}
                                            : std::vector<std::string>{});
        }
    };
    // The courseware: the splash's first frame, then the menu, then the chapter opened.
    const auto runLearners = [&](std::vector<Seat>& all) {
        startAll(all, courseware, false);
        watchAll(all, std::chrono::seconds(60), [&](Seat& seat) {
            if (!seat.splashMs && seat.display->shows(splash))
                seat.splashMs = milliseconds(Clock::now() - seat.begin);
            else if (seat.splashMs && !seat.display->shows(splash))
                seat.menuMs = milliseconds(Clock::now() - seat.begin);
            return seat.menuMs.has_value();
        });
        // The menu takes clicks once it is up; a moment later each learner opens the chapter.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        for (Seat& seat : all)
            clickAt(*seat.display, centres[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        for (Seat& seat : all) {
            seat.chapterAsked = Clock::now();
            clickAt(*seat.display, centres[1]);
        }
        watchAll(all, std::chrono::seconds(60), [&](Seat& seat) {
            seat.chapter = seat.display->shows(inPanel, kPageTolerance);
            if (seat.chapter)
                seat.chapterMs = milliseconds(Clock::now() - seat.chapterAsked);
            return seat.chapter;
        });
    };
    const auto runReferences = [&](std::vector<Seat>& all) {
        startAll(all, reference, true);
        watchAll(all, std::chrono::seconds(60),
                 [&](Seat& seat) { return seat.chapter = seat.display->shows(fullScreen, kPageTolerance); });
    };
    // Memory once what was shown has settled.
    const auto memory = [&](const std::vector<Seat>& all) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        double megabytes = 0;
        for (const Seat& seat : all)
            megabytes += treeMegabytes(seat.pid);
        return megabytes;
    };
    const auto stopAll = [&](std::vector<Seat>& all) {
        for (Seat& seat : all)
            stop(seat.pid);
    };
    const auto shown = [](const std::vector<Seat>& all) {
        return int(std::count_if(all.begin(), all.end(), [](const Seat& s) { return s.chapter; }));
    };

    // One learner alone, after a warm-up start that brings the files into the page cache.
    std::vector<Seat> alone = seats(1);
    std::vector<double> aloneSplash;
    std::vector<double> aloneSplashOn;
    std::vector<double> aloneChapter;
    double learnerAlone = 0;
    for (int run = 0; run < 4; ++run) {
        alone[0].splashMs.reset();
        alone[0].menuMs.reset();
        alone[0].chapterMs.reset();
        runLearners(alone);
        if (!alone[0].chapter)
            die("a learner alone did not show the chapter; see " + log.toStdString());
        if (run == 3)
            learnerAlone = memory(alone);
        stopAll(alone);
        if (run > 0) {
            aloneSplash.push_back(*alone[0].splashMs);
            aloneSplashOn.push_back(*alone[0].menuMs - *alone[0].splashMs);
            aloneChapter.push_back(*alone[0].chapterMs);
        }
    }
    runReferences(alone);
    const double referenceAlone = memory(alone);
    const bool referenceAloneShown = alone[0].chapter;
    stopAll(alone);

    std::vector<Seat> together = seats(learners);
    runLearners(together);
    const int learnersShown = shown(together);
    const double learnersTogether = memory(together);
    const double splashTogether = spread(together, &Seat::splashMs, false);
    const double splashLast = spread(together, &Seat::splashMs, true);
    // The menu comes 4000 ms after the splash was shown: how long each one's splash was on screen.
    std::vector<double> splashOn;
    for (const Seat& seat : together) {
        if (seat.splashMs && seat.menuMs)
            splashOn.push_back(*seat.menuMs - *seat.splashMs);
    }
    if (splashOn.empty())
        die("no learner went from the splash to the menu; see " + log.toStdString());
    stopAll(together);
    for (Seat& seat : together)
        seat.chapter = false;
    runReferences(together);
    const int referencesShown = shown(together);
    const double referencesTogether = memory(together);
    stopAll(together);
    QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), content});

    const double aloneSplashMs = median(aloneSplash);
    std::printf("%d learners at once, each on a virtual display %dx%d of its own\n", learners, kWidth,
                kHeight);
    std::printf("chapter shown: learners %d of %d, references %d of %d (alone: %s)\n", learnersShown,
                learners, referencesShown, learners, referenceAloneShown ? "yes" : "NO");
    std::printf("splash's first frame, one learner alone: %.0f ms median over %zu starts\n", aloneSplashMs,
                aloneSplash.size());
    std::printf(
        "splash's first frame, %d at once: median %.0f ms (%.2fx), last %.0f ms (%.2fx; bound 1.50)\n",
        learners, splashTogether, splashTogether / aloneSplashMs, splashLast, splashLast / aloneSplashMs);
    std::printf("splash on screen until the menu, alone: %.0f ms; %d at once: %.0f to %.0f ms\n",
                median(aloneSplashOn), learners, *std::min_element(splashOn.begin(), splashOn.end()),
                *std::max_element(splashOn.begin(), splashOn.end()));
    std::printf("exec to the menu, %d at once: last %.0f ms\n", learners,
                spread(together, &Seat::menuMs, true));
    std::printf("first chapter shown after its click, alone:");
    for (const double ms : aloneChapter)
        std::printf(" %.0f", ms);
    std::printf(" ms, median %.0f ms; %d at once: median %.0f ms, last %.0f ms\n", median(aloneChapter),
                learners, spread(together, &Seat::chapterMs, false),
                spread(together, &Seat::chapterMs, true));
    if (learners > 1) {
        const double perLearner = (learnersTogether - learnerAlone) / (learners - 1);
        const double perReference = (referencesTogether - referenceAlone) / (learners - 1);
        std::printf("memory: one learner %.0f MB, %d learners %.0f MB; one reference %.0f MB, %d references "
                    "%.0f MB\n",
                    learnerAlone, learners, learnersTogether, referenceAlone, learners, referencesTogether);
        std::printf("memory per further learner %.1f MB, per further reference %.1f MB: %.2fx\n", perLearner,
                    perReference, perLearner / perReference);
    }
    if (learnersShown != learners || referencesShown != learners) {
        // What the programs said is kept, for a look at why.
        work.setAutoRemove(false);
        std::printf("not every one showed the chapter; see %s\n", qPrintable(log));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--learners") == 0)
        return lab(std::clamp(std::atoi(argv[2]), 1, 30),
                   argc == 4 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral(SABOQ_PROGRAM));
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
    QTemporaryDir work;
    if (!work.isValid())
        die("no temporary folder");
    const QDir dir(work.path());
    dir.mkpath(QStringLiteral("runtime"));
    const QString content = makeContent(dir);
    setenv("XDG_RUNTIME_DIR", dir.filePath(QStringLiteral("runtime")).toLocal8Bit().constData(), 1);
    const QString log = dir.filePath(QStringLiteral("programs.log"));

    const std::vector<Sample> samples = splashSamples();
    Display display(dir.filePath(QStringLiteral("xvfb.log")));
    std::array<Program, 2> programs{Program{"courseware", argc > 2 ? argv[2] : SABOQ_PROGRAM, {}},
                                    Program{"reference", SABOQ_REFERENCE, {}}};

    // One warm-up start of each, so that both find the files in the page cache, then alternated.
    for (int run = -1; run < runs; ++run) {
        for (Program& program : programs) {
            const Clock::time_point begin = Clock::now();
            const pid_t pid = start(program, content, display.name(), log);
            const std::optional<Clock::time_point> shown =
                display.waitUntilShown(samples, begin + kFrameTimeout);
            stop(pid);
            if (!shown) {
                QFile file(log);
                file.open(QIODevice::ReadOnly);
                die(std::string(program.label) + " showed no splash within 30 s; its output:\n" +
                    file.readAll().toStdString());
            }
            if (run >= 0)
                program.milliseconds.push_back(
                    std::chrono::duration<double, std::milli>(*shown - begin).count());
            display.waitUntilGone(samples);
        }
    }

    for (const Program& program : programs) {
        std::printf("%-10s exec to the splash's first frame:", program.label);
        for (double ms : program.milliseconds)
            std::printf(" %.0f", ms);
        std::printf(" ms; median %.0f ms over %d starts\n", median(program.milliseconds), runs);
    }
    std::printf("courseware / reference: %.2f (on Xvfb %dx%d)\n",
                median(programs[0].milliseconds) / median(programs[1].milliseconds), kWidth, kHeight);
    return 0;
}
