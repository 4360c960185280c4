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
#include "media/pictures/picture.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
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
            std::freopen(logPath.toLocal8Bit().constData(), "w", stderr);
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

    bool shows(const std::vector<Sample>& samples)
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
                all = all && std::abs(rgb[c] - samples[i].rgb[c]) <= kTolerance;
            free(reply);
        }
        return all;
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
// helpers too, with the content folder as its current directory.
pid_t start(const Program& program, const QString& folder, const std::string& display, const QString& log)
{
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        if (chdir(folder.toLocal8Bit().constData()) != 0)
            _exit(126);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("QT_QPA_PLATFORM");
        std::freopen(log.toLocal8Bit().constData(), "a", stdout);
        std::freopen(log.toLocal8Bit().constData(), "a", stderr);
        execl(program.path.c_str(), program.path.c_str(), static_cast<char*>(nullptr));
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

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
    QTemporaryDir work;
    if (!work.isValid())
        die("no temporary folder");
    const QDir dir(work.path());
    // The content the program needs to start: the opening clip and the primer's preset clip.
    dir.mkpath(QStringLiteral("content/Muallim(sound)/01.1"));
    dir.mkpath(QStringLiteral("runtime"));
    const QString content = dir.filePath(QStringLiteral("content"));
    if (!QFile::copy(QStringLiteral(SABOQ_FIXTURES "/audio/tone880.mp3"),
                     content + QStringLiteral("/Basm.mp3")) ||
        !QFile::copy(QStringLiteral(SABOQ_FIXTURES "/audio/tone440.mp3"),
                     content + QStringLiteral("/Muallim(sound)/01.1/01.03.mp3")))
        die("cannot make the content folder");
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
