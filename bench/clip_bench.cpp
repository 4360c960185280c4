// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// How long a clip takes to open, against its length, and how soon a play reaches the output,
// against the output's buffer period. Run with SDL_AUDIODRIVER=dummy (the default here).
#include "media/audio/sdlaudioservice.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

using namespace saboq;
using Clock = std::chrono::steady_clock;

namespace {

// Opens timed for each clip, and plays timed after the first one.
constexpr int kRuns = 20;

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Needs at least one value. With an even count it averages the middle pair: for 20 runs, the
// sorted values at 9 and 10.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Waits up to two minutes. A program that cannot be started fails the wait, and one that crashed
// is told by its exit status, since its exit code then means nothing.
bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Makes a sine tone with sox and encodes it with lame, which runs only if the WAV was made. At a
// constant 128 kbit/s the file grows with the length: about 16 KB for one second, 960 KB for
// sixty. An empty string means that either step failed.
QString makeClip(const QTemporaryDir& dir, int seconds)
{
    const QString wav = dir.filePath(QStringLiteral("tone%1.wav").arg(seconds));
    const QString mp3 = dir.filePath(QStringLiteral("tone%1.mp3").arg(seconds));
    const QStringList tone = {"-n",   "-r",  "44100", "-c",    "2",
                              "-b",   "16",  wav,     "synth", QString::number(seconds),
                              "sine", "440", "vol",   "0.4"};
    const bool made =
        run(QStringLiteral("sox"), tone) && run(QStringLiteral("lame"), {"--quiet", "-b", "128", wav, mp3});
    return made ? mp3 : QString();
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the service exists. A driver named in the environment is kept, so a real output
    // can be measured too.
    if (!qEnvironmentVariableIsSet("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QCoreApplication app(argc, argv);
    // Removes the clips with itself when main returns.
    QTemporaryDir dir;
    const QString shortClip = makeClip(dir, 1);
    const QString longClip = makeClip(dir, 60);
    if (shortClip.isEmpty() || longClip.isEmpty()) {
        std::printf("could not make the clips (sox and lame are needed)\n");
        return 1;
    }

    SdlAudioService service;
    std::vector<double> openShort;
    std::vector<double> openLong;
    // Alternating the two spreads the machine's noise over both alike.
    for (int i = 0; i < kRuns; ++i) {
        // Goes through pointers, so the times land in the two vectors themselves, and the pointer
        // also tells which clip to open.
        for (auto* target : {&openShort, &openLong}) {
            const QString& path = target == &openShort ? shortClip : longClip;
            const auto start = Clock::now();
            const auto opened = service.openElement(path);
            // Taken straight after the call, which keeps the check and the close out of the
            // measured time.
            const auto ready = Clock::now();
            if (opened.error != AudioResult::Ok) {
                std::printf("open failed: %s\n", qPrintable(path));
                return 1;
            }
            target->push_back(milliseconds(ready - start));
            service.close(opened.handle);
        }
    }
    const double shortMs = median(openShort);
    const double longMs = median(openLong);
    // The long clip holds sixty times the sound, so an open whose cost followed the length would
    // come far above the limit. Medians of 0.50 and 0.60 ms give 1.20, which passes.
    const double openRatio = longMs / shortMs;
    std::printf("open, 1 s clip:  %.3f ms (median of %d)\n", shortMs, kRuns);
    std::printf("open, 60 s clip: %.3f ms (median of %d)\n", longMs, kRuns);
    std::printf("open(60 s) / open(1 s): %.2f (limit 2) %s\n", openRatio, openRatio < 2 ? "ok" : "TOO SLOW");

    std::vector<double> latencies;
    double firstPlayMs = 0;
    // A fixed seed repeats the same series of random draws in every run.
    std::mt19937 random(20240601);
    // One turn more than kRuns: turn 0 is kept apart, which leaves 20 latencies.
    for (int i = 0; i <= kRuns; ++i) {
        // Opened anew for each play and before the clock starts, so the latency holds no opening
        // of the clip.
        const auto opened = service.openElement(shortClip);
        // A click comes at any moment of the output's period, not just after a pass of the mixer.
        if (const auto format = service.outputFormat())
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(
                0, 1000000 * format->bufferFrames / format->rate)(random)));
        const auto start = Clock::now();
        if (service.play(opened.handle, nullptr) != AudioResult::Ok) {
            std::printf("no sound output\n");
            return 1;
        }
        std::optional<SdlAudioService::MixStart> mixed;
        // Polling every 100 microseconds does not blur the result: the latency is taken from the
        // time in the mix start, not from the moment this loop sees it.
        while (!(mixed = service.mixStart(opened.handle)))
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        // The first play also opens the output device; the rest show the mixer alone.
        if (i == 0)
            firstPlayMs = milliseconds(mixed->time - start);
        else
            latencies.push_back(milliseconds(mixed->time - start));
        service.close(opened.handle);
    }
    // Every play above succeeded, or main would have returned, so the output has been opened by
    // now.
    const auto format = *service.outputFormat();
    // The span of one buffer: 1024 frames at 44100 Hz would last 23.22 ms. The 1000.0 keeps the
    // division from being done in whole numbers.
    const double bufferMs = 1000.0 * format.bufferFrames / format.rate;
    const double latencyMs = median(latencies);
    const double worstMs = *std::max_element(latencies.begin(), latencies.end());
    std::printf("output: %d Hz, %d channels, %d frames a buffer (%.2f ms)\n", format.rate, format.channels,
                format.bufferFrames, bufferMs);
    std::printf("first play, opening the output: %.2f ms to the first sample mixed\n", firstPlayMs);
    // The verdict goes by the median; the worst play is printed but does not decide it.
    std::printf("play to first sample mixed: %.2f ms = %.2f buffers (median of %d; worst %.2f buffers) %s\n",
                latencyMs, latencyMs / bufferMs, kRuns, worstMs / bufferMs,
                latencyMs <= bufferMs ? "ok" : "TOO LATE");
    // A missed limit shows only in the printed text. The exit code is 1 only when something could
    // not be measured.
    return 0;
}
