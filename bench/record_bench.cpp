// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// bench_record [latency|trim|memory|match|all] [PAGES]
// The learner's own recording, measured:
// - latency: from the release of the button to the first sample of the voice in the output, in
//   output buffers, on SDL's disk driver (microphone and speaker at real-time pace);
// - trim: how far the voice trim's boundaries lie from the true ones on espeak-ng's Arabic voice
//   saying the primer's letters, with room noise at 20 dB and 10 dB signal-to-noise ratio; true are
//   the clean voice's first and last 10 ms not masked by the noise (trueSpanIn);
// - memory: the process's resident memory after 1,000 record-and-play cycles against after 100;
// - match: whether a recording of an item is nearest (MFCC over an FFT, compared by dynamic time
//   warping) to the clip of that item among the clips of its reading row, for voices unlike the
//   clips' (other espeak-ng voices and variants, pitch and speed changed, echo and noise added).
//   PAGES (8 by default) is how many primer pages, from 01.1 on, give their rows.
#include "forwardingaudio.h"
#include "media/audio/clipplayer.h"
#include "media/audio/echoloop.h"
#include "media/audio/sdlaudioservice.h"
#include "media/audio/voicetrim.h"
#include "primerdata/pagecatalogue.h"
#include "primerdata/readingorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>
#include <vector>

using namespace saboq;

namespace {

constexpr int kRate = 44100;

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

std::vector<float> readRaw(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<float> samples(std::size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

// espeak-ng saying text with a voice and its options, then sox's effects, as floats at rate.
std::vector<float> speak(const QString& text, const QStringList& voice, const QStringList& effects, int rate)
{
    const QString wav = scratch().filePath(QStringLiteral("spoken.wav"));
    const QString raw = scratch().filePath(QStringLiteral("spoken.raw"));
    if (!run(QStringLiteral("espeak-ng"), voice + QStringList{QStringLiteral("-w"), wav, text}))
        return {};
    QStringList sox{wav,
                    QStringLiteral("-t"),
                    QStringLiteral("raw"),
                    QStringLiteral("-e"),
                    QStringLiteral("floating-point"),
                    QStringLiteral("-b"),
                    QStringLiteral("32"),
                    QStringLiteral("-L"),
                    QStringLiteral("-c"),
                    QStringLiteral("1"),
                    QStringLiteral("-r"),
                    QString::number(rate),
                    raw};
    if (!run(QStringLiteral("sox"), sox + effects))
        return {};
    return readRaw(raw);
}

// First and last sample of a clean synthetic voice (its silence is digital).
std::pair<std::size_t, std::size_t> trueSpan(const std::vector<float>& voice)
{
    const auto loud = [](float s) { return std::abs(s) > 2e-3f; };
    const auto first = std::find_if(voice.begin(), voice.end(), loud);
    const auto last = std::find_if(voice.rbegin(), voice.rend(), loud);
    if (first == voice.end())
        return {0, 0};
    return {std::size_t(first - voice.begin()), voice.size() - std::size_t(last - voice.rbegin())};
}

double powerOf(const std::vector<float>& samples, std::size_t begin, std::size_t end)
{
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i)
        sum += double(samples[i]) * samples[i];
    return end > begin ? sum / double(end - begin) : 0.0;
}

// The voice between silence before and after, with room noise (white noise low-passed by a first
// order filter, like a room's hum and hiss; lowPass 0 leaves it white) at snrDb against the voice's
// power; 0 for none. The noise added is appended to added, if given.
std::vector<float> inRoom(const std::vector<float>& voice, int rate, double before, double after,
                          double snrDb, unsigned seed, std::size_t* offset = nullptr, double lowPass = 0.7,
                          std::vector<float>* added = nullptr)
{
    const auto [begin, end] = trueSpan(voice);
    const std::size_t lead = std::size_t(before * rate);
    std::vector<float> out(lead + voice.size() + std::size_t(after * rate));
    std::copy(voice.begin(), voice.end(), out.begin() + std::ptrdiff_t(lead));
    if (offset)
        *offset = lead;
    if (snrDb > 0.0) {
        std::mt19937 random(seed);
        std::normal_distribution<double> white(0.0, 1.0);
        std::vector<double> noise(out.size());
        double state = 0.0;
        for (double& n : noise) {
            state = lowPass * state + white(random);
            n = state;
        }
        double noisePower = 0.0;
        for (double n : noise)
            noisePower += n * n;
        noisePower /= double(noise.size());
        const double gain = std::sqrt(powerOf(voice, begin, end) / std::pow(10.0, snrDb / 10.0) / noisePower);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] += float(gain * noise[i]);
        if (added)
            for (std::size_t i = 0; i < out.size(); ++i)
                added->push_back(float(gain * noise[i]));
    }
    return out;
}

// The mean power of the samples as they are and of their first differences (their highs, where
// the hiss of s, sh, th and h lies).
std::pair<double, double> bandPowers(const float* samples, std::size_t count)
{
    double plain = 0.0;
    double highs = 0.0;
    for (std::size_t i = 1; i < count; ++i) {
        plain += double(samples[i]) * samples[i];
        highs += double(samples[i] - samples[i - 1]) * (samples[i] - samples[i - 1]);
    }
    return count > 1 ? std::pair{plain / double(count - 1), highs / double(count - 1)} : std::pair{0.0, 0.0};
}

// Where a clean voice lies in a recording that adds noise to it: its first and last 10 ms frame of
// at least a tenth of the noise's power (-10 dB) as it is or in the highs. A softer sound, such as
// the first hiss of a consonant at 10 dB, adds under a tenth to the power, within two or three times
// the noise's own ups and downs over the 50 ms a boundary may be off (a 50 ms mean of the room noise
// here varies by about 5 %, of the white noise by 3 %): no measure of energy places it within 50 ms
// with any certainty. Without noise, the sample truth.
std::pair<std::size_t, std::size_t> trueSpanIn(const std::vector<float>& voice,
                                               const std::vector<float>& noise, int rate)
{
    const auto [begin, end] = trueSpan(voice);
    if (noise.empty() || end <= begin)
        return {begin, end};
    const auto [plainNoise, highsNoise] = bandPowers(noise.data(), noise.size());
    const std::size_t frame = std::size_t(rate / 100);
    const auto heard = [&](std::size_t from) {
        const auto [plain, highs] = bandPowers(voice.data() + from, frame);
        return plain >= plainNoise / 10.0 || highs >= highsNoise / 10.0;
    };
    std::size_t first = begin;
    while (first + frame <= end && !heard(first))
        first += frame;
    std::size_t last = end;
    while (last >= first + frame && !heard(last - frame))
        last -= frame;
    return last > first ? std::pair{first, last} : std::pair{begin, end};
}

struct Items
{
    std::map<QString, QString> text; // clip id to its Arabic text
};

Items readItems()
{
    Items items;
    QFile file(QStringLiteral(SABOQ_ITEMS));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return items;
    QTextStream in(&file);
    in.readLine();
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(u'\t');
        if (fields.size() == 2)
            items.text[fields[0]] = fields[1];
    }
    return items;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5))];
}

// ---- trim ----------------------------------------------------------------------------------------

void trimBench()
{
    const Items items = readItems();
    std::vector<QString> letters;
    for (const QString& page : {QStringLiteral("01.1"), QStringLiteral("01.2"), QStringLiteral("01.3")})
        for (const QStringList& row : expectedClipRows(page))
            for (const QString& clip : row)
                if (std::find(letters.begin(), letters.end(), clip) == letters.end())
                    letters.push_back(clip);
    std::printf(
        "trim: %zu letters of pages 01.1 to 01.3, espeak-ng -v ar, 0.5 s before and 0.8 s after, at %d Hz\n",
        letters.size(), kRate);
    for (const auto& [snr, lowPass] : {std::pair{20.0, 0.7}, {10.0, 0.7}, {20.0, 0.0}, {10.0, 0.0}}) {
        std::vector<double> errors;
        int within = 0;
        int withinSamples = 0; // against the first and last sample of the clean voice instead
        int missed = 0;
        unsigned seed = 1;
        for (const QString& clip : letters) {
            const auto voice =
                speak(items.text.at(clip), {QStringLiteral("-v"), QStringLiteral("ar")}, {}, kRate);
            std::size_t offset = 0;
            std::vector<float> noise;
            const auto recording = inRoom(voice, kRate, 0.5, 0.8, snr, seed++, &offset, lowPass, &noise);
            const auto [begin, end] = trueSpanIn(voice, noise, kRate);
            const auto span = findVoice(recording.data(), recording.size(), kRate);
            if (!span) {
                ++missed;
                continue;
            }
            const double beginError = std::abs(double(span->begin) - double(offset + begin)) / kRate;
            const double endError = std::abs(double(span->end) - double(offset + end)) / kRate;
            errors.push_back(beginError);
            errors.push_back(endError);
            if (qEnvironmentVariableIsSet("SABOQ_BENCH_VERBOSE"))
                std::printf("    %s: begin %+.3f s, end %+.3f s\n", qPrintable(clip),
                            (double(span->begin) - double(offset + begin)) / kRate,
                            (double(span->end) - double(offset + end)) / kRate);
            within += (beginError <= 0.05 && endError <= 0.05) ? 1 : 0;
            const auto [sampleBegin, sampleEnd] = trueSpan(voice);
            withinSamples += (std::abs(double(span->begin) - double(offset + sampleBegin)) / kRate <= 0.05 &&
                              std::abs(double(span->end) - double(offset + sampleEnd)) / kRate <= 0.05)
                                 ? 1
                                 : 0;
        }
        std::printf("  %s noise, %2.0f dB SNR: both boundaries within 50 ms in %d of %zu (%.1f %%), none "
                    "found in %d; "
                    "error / 50 ms: median %.2f, 95th percentile %.2f, largest %.2f\n",
                    lowPass > 0.0 ? "room" : "white", snr, within, letters.size(),
                    100.0 * within / double(letters.size()), missed, percentile(errors, 0.5) / 0.05,
                    percentile(errors, 0.95) / 0.05, percentile(errors, 1.0) / 0.05);
        std::printf(
            "    within 50 ms of the clean voice's first and last sample, masked or not: %d (%.1f %%)\n",
            withinSamples, 100.0 * withinSamples / double(letters.size()));
    }
    // Its cost on the longest recording, 10 s in room noise at 10 dB, against one pass summing the
    // squares of the samples.
    const auto voice =
        speak(items.text.at(letters.front()), {QStringLiteral("-v"), QStringLiteral("ar")}, {}, kRate);
    const auto recording = inRoom(voice, kRate, 0.5, 10.0 - 0.5 - double(voice.size()) / kRate, 10.0, 1);
    const int rounds = 50;
    QElapsedTimer timer;
    timer.start();
    std::size_t found = 0;
    for (int i = 0; i < rounds; ++i)
        found += findVoice(recording.data(), recording.size(), kRate).value_or(VoiceSpan{}).end;
    const double trimNs = double(timer.nsecsElapsed()) / rounds;
    timer.restart();
    double squares = 0.0;
    for (int i = 0; i < rounds; ++i)
        squares += powerOf(recording, 0, recording.size());
    const double passNs = double(timer.nsecsElapsed()) / rounds;
    std::printf("  cost on 10 s: %.1f passes over the samples (%.2f ms)%s\n", trimNs / passNs, trimNs / 1e6,
                found > 0 && squares > 0.0 ? "" : " (no voice found)");
}

// ---- latency and memory on the real service ------------------------------------------------------

// A microphone file: the room, then a voice, again and again.
void writeMicrophone(const QString& path, const std::vector<float>& voice, int repeats, unsigned seed = 1)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    for (int i = 0; i < repeats; ++i) {
        const auto take = inRoom(voice, kRate, 0.4, 0.6, 20.0, seed + unsigned(i));
        file.write(reinterpret_cast<const char*>(take.data()), qint64(take.size() * sizeof(float)));
    }
}

void wait(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The real service, keeping a copy of the last sound opened: where the voice lies in it.
class KeepingService final : public test::ForwardingAudioService
{
public:
    explicit KeepingService(SdlAudioService& real) : ForwardingAudioService(real) {}
    std::vector<float> lastSound;

    OpenResult openSound(CapturedSound sound) override
    {
        lastSound = sound.samples;
        return real().openSound(std::move(sound));
    }
};

// Where the clean voice's first loud sample lies in a sound that holds it, by cross-correlation.
std::size_t voiceOnsetIn(const std::vector<float>& sound, const std::vector<float>& voice)
{
    const auto [begin, end] = trueSpan(voice);
    const std::size_t length = std::min<std::size_t>(end - begin, kRate / 5);
    double best = -1e300;
    std::ptrdiff_t bestLag = 0;
    for (std::ptrdiff_t lag = -std::ptrdiff_t(begin);
         lag + std::ptrdiff_t(begin + length) <= std::ptrdiff_t(sound.size()); ++lag) {
        double sum = 0.0;
        for (std::size_t i = begin; i < begin + length; i += 2)
            sum += double(voice[i]) * sound[std::size_t(lag + std::ptrdiff_t(i))];
        if (sum > best) {
            best = sum;
            bestLag = lag;
        }
    }
    return std::size_t(std::max<std::ptrdiff_t>(bestLag + std::ptrdiff_t(begin), 0));
}

void latencyBench()
{
    const auto voice = speak(QStringLiteral("بَاء"), {QStringLiteral("-v"), QStringLiteral("ar")}, {}, kRate);
    const int takes = 20;
    const double takeSeconds = 0.4 + double(voice.size()) / kRate + 0.6;
    // Each take opens the microphone afresh, so it reads the file from its start and
    // every hold holds the same voice at the same place, however late the waits wake.
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILEIN", QFile::encodeName(scratch().filePath(QStringLiteral("microphone.raw"))));
    qputenv("SDL_DISKAUDIOFILE", "/dev/null");
    std::vector<double> streamBuffers;
    std::vector<double> clockBuffers;
    std::vector<double> leadBuffers;
    int bufferFrames = 0;
    for (int take = 0; take < takes; ++take) {
        writeMicrophone(scratch().filePath(QStringLiteral("microphone.raw")), voice, 1, unsigned(take + 1));
        SdlAudioService real;
        KeepingService service(real);
        ClipPlayer player(service);
        EchoLoop loop(service, player);
        // Wakes the output first, as the preset clip's first play does in the program.
        const auto wake = real.openSound({std::vector<float>(kRate / 10), kRate});
        real.play(wake.handle, nullptr);
        wait(200);
        loop.press(QString());
        wait(int(takeSeconds * 1000) - 100);
        const std::int64_t released = real.mixedFrames();
        const auto releasedAt = std::chrono::steady_clock::now();
        loop.release();
        const ClipHandle played = loop.voice();
        if (played == 0)
            continue;
        QElapsedTimer waited;
        waited.start();
        while (!real.mixStart(played) && waited.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const auto start = real.mixStart(played);
        const auto format = real.outputFormat();
        if (!start || !format)
            continue;
        bufferFrames = format->bufferFrames;
        const double buffer = format->bufferFrames;
        // The sound opened is at the capture's rate, which is the output's here.
        const double lead = double(voiceOnsetIn(service.lastSound, voice));
        streamBuffers.push_back(double(start->frame - released) / buffer + lead / buffer);
        leadBuffers.push_back(lead / buffer);
        const double clockSeconds = std::chrono::duration<double>(start->time - releasedAt).count();
        clockBuffers.push_back(clockSeconds * format->rate / buffer + lead / buffer);
        loop.drop();
    }
    std::printf("latency: %zu takes on SDL's disk driver, output buffer %d frames at %d Hz\n",
                streamBuffers.size(), bufferFrames, kRate);
    std::printf(
        "  release to the voice's first sample in the output stream: median %.2f, largest %.2f output "
        "buffers (bound: 2)\n",
        percentile(streamBuffers, 0.5), percentile(streamBuffers, 1.0));
    std::printf("  of which the trim's margin before the voice: median %.2f, largest %.2f output buffers\n",
                percentile(leadBuffers, 0.5), percentile(leadBuffers, 1.0));
    std::printf(
        "  release to the mixer's first pass over the voice plus that margin, by the clock: median %.2f, "
        "largest %.2f output buffers\n",
        percentile(clockBuffers, 0.5), percentile(clockBuffers, 1.0));
}

long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : 0;
}

void memoryBench()
{
    // Short takes, so a thousand cycles take minutes, not an hour: a tenth of a second of the
    // voice between moments of the room, as long as each hold.
    const auto spoken = speak(QStringLiteral("بَاء"), {QStringLiteral("-v"), QStringLiteral("ar")}, {}, kRate);
    const auto [spokenBegin, spokenEnd] = trueSpan(spoken);
    const std::vector<float> voice(spoken.begin() + std::ptrdiff_t(spokenBegin),
                                   spoken.begin() +
                                       std::ptrdiff_t(std::min(spokenBegin + kRate / 10, spokenEnd)));
    {
        QFile file(scratch().filePath(QStringLiteral("microphone.raw")));
        if (!file.open(QIODevice::WriteOnly))
            return;
        for (int i = 0; i < 1100; ++i) {
            const auto take = inRoom(voice, kRate, 0.04, 0.02, 20.0, unsigned(i + 1));
            file.write(reinterpret_cast<const char*>(take.data()), qint64(take.size() * sizeof(float)));
        }
    }
    const int holdMs = 160;
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILEIN", QFile::encodeName(scratch().filePath(QStringLiteral("microphone.raw"))));
    qputenv("SDL_DISKAUDIOFILE", "/dev/null");
    const QString teacher = scratch().filePath(QStringLiteral("teacher.mp3"));
    const QString tone = scratch().filePath(QStringLiteral("teacher.wav"));
    run(QStringLiteral("sox"),
        {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"), tone, QStringLiteral("synth"),
         QStringLiteral("0.2"), QStringLiteral("sine"), QStringLiteral("440")});
    run(QStringLiteral("lame"), {QStringLiteral("--quiet"), tone, teacher});
    SdlAudioService service;
    ClipPlayer player(service);
    EchoLoop loop(service, player);
    int voices = 0;
    int teachers = 0;
    loop.onTeacher = [&](const QString& clip) {
        ++teachers;
        player.playClip(clip);
    };
    long after100 = 0;
    const int cycles = 1000;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        loop.press(teacher);
        wait(holdMs);
        loop.release();
        voices += loop.voice() != 0 ? 1 : 0;
        QElapsedTimer waited;
        waited.start();
        while (loop.state() != EchoLoop::State::Idle && waited.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        if (cycle == 100)
            after100 = residentKb();
    }
    const long after1000 = residentKb();
    std::printf("memory: %d record-and-play cycles (%d voices played back, %d clips after them)\n", cycles,
                voices, teachers);
    std::printf("  resident after 1000 / after 100 cycles: %.3f (%ld kB / %ld kB)\n",
                double(after1000) / double(std::max(after100, 1L)), after1000, after100);
}

// ---- match ---------------------------------------------------------------------------------------

void fft(std::vector<std::complex<double>>& a)
{
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2.0 * std::numbers::pi / double(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += length) {
            std::complex<double> w(1.0);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + length / 2] * w;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
}

using Features = std::vector<std::vector<double>>;

// 13 mel-frequency cepstral coefficients (c1 to c12 and the log energy's change) every 10 ms over
// 25 ms Hamming windows, 26 mel filters from 100 to 8000 Hz, the utterance's mean taken out.
Features mfcc(const std::vector<float>& samples, int rate)
{
    constexpr int kFilters = 26;
    constexpr int kCoefficients = 12;
    constexpr std::size_t kFft = 1024;
    const std::size_t window = std::size_t(rate * 0.025);
    const std::size_t hop = std::size_t(rate * 0.010);
    const auto mel = [](double hz) { return 2595.0 * std::log10(1.0 + hz / 700.0); };
    const auto hz = [](double m) { return 700.0 * (std::pow(10.0, m / 2595.0) - 1.0); };
    std::vector<double> edges(kFilters + 2);
    for (int i = 0; i < kFilters + 2; ++i)
        edges[i] = hz(mel(100.0) + (mel(8000.0) - mel(100.0)) * i / (kFilters + 1)) * kFft / rate;
    Features out;
    for (std::size_t start = 0; start + window <= samples.size(); start += hop) {
        std::vector<std::complex<double>> frame(kFft);
        for (std::size_t i = 0; i < window; ++i) {
            const double pre = samples[start + i] - (start + i > 0 ? 0.97 * samples[start + i - 1] : 0.0);
            frame[i] =
                pre * (0.54 - 0.46 * std::cos(2.0 * std::numbers::pi * double(i) / double(window - 1)));
        }
        fft(frame);
        std::vector<double> energies(kFilters);
        for (int f = 0; f < kFilters; ++f) {
            double sum = 0.0;
            for (std::size_t k = std::size_t(edges[f]); k <= std::size_t(edges[f + 2]) && k < kFft / 2; ++k) {
                const double x = double(k);
                const double weight = x < edges[f + 1] ? (x - edges[f]) / (edges[f + 1] - edges[f])
                                                       : (edges[f + 2] - x) / (edges[f + 2] - edges[f + 1]);
                sum += std::max(weight, 0.0) * std::norm(frame[k]);
            }
            energies[f] = std::log(sum + 1e-10);
        }
        std::vector<double> coefficients(kCoefficients);
        for (int c = 1; c <= kCoefficients; ++c) {
            double sum = 0.0;
            for (int f = 0; f < kFilters; ++f)
                sum += energies[f] * std::cos(std::numbers::pi * c * (f + 0.5) / kFilters);
            coefficients[c - 1] = sum;
        }
        out.push_back(coefficients);
    }
    if (out.empty())
        return out;
    std::vector<double> mean(out.front().size());
    for (const auto& frame : out)
        for (std::size_t c = 0; c < frame.size(); ++c)
            mean[c] += frame[c] / double(out.size());
    for (auto& frame : out)
        for (std::size_t c = 0; c < frame.size(); ++c)
            frame[c] -= mean[c];
    return out;
}

// Dynamic time warping over Euclidean frame distances, divided by the lengths of both.
double dtw(const Features& a, const Features& b)
{
    if (a.empty() || b.empty())
        return 1e30;
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    std::vector<double> previous(m + 1, 1e30);
    std::vector<double> current(m + 1, 1e30);
    previous[0] = 0.0;
    for (std::size_t i = 1; i <= n; ++i) {
        current[0] = 1e30;
        for (std::size_t j = 1; j <= m; ++j) {
            double d = 0.0;
            for (std::size_t c = 0; c < a[i - 1].size(); ++c)
                d += (a[i - 1][c] - b[j - 1][c]) * (a[i - 1][c] - b[j - 1][c]);
            d = std::sqrt(d);
            current[j] = d + std::min({previous[j], current[j - 1], previous[j - 1]});
        }
        std::swap(previous, current);
    }
    return previous[m] / double(n + m);
}

struct Learner
{
    const char* name;
    QStringList voice;   // espeak-ng's options
    QStringList effects; // sox's
    double snrDb;
};

Features featuresOfTake(const std::vector<float>& take, int rate)
{
    const auto span = findVoice(take.data(), take.size(), rate);
    if (!span)
        return {};
    return mfcc(std::vector<float>(take.begin() + std::ptrdiff_t(span->begin),
                                   take.begin() + std::ptrdiff_t(span->end)),
                rate);
}

void matchBench(int pages)
{
    constexpr int rate = 22050; // espeak-ng's own
    const Items items = readItems();
    const std::vector<Learner> learners = {
        {"ar+f3, higher and quicker", {"-v", "ar+f3", "-p", "70", "-s", "160"}, {}, 0.0},
        {"ar+m2, lower and slower", {"-v", "ar+m2", "-p", "30", "-s", "105"}, {}, 0.0},
        {"ar+f1, pitch +4 semitones, noise 20 dB", {"-v", "ar+f1", "-s", "140"}, {"pitch", "400"}, 20.0},
        {"ar+m5, a room's echo", {"-v", "ar+m5", "-s", "125"}, {"reverb", "40"}, 0.0},
        {"ar+f4, tempo 0.8, noise 10 dB", {"-v", "ar+f4"}, {"tempo", "0.8"}, 10.0},
        {"ar+klatt2, pitch -3 semitones, echo, noise 20 dB",
         {"-v", "ar+klatt2", "-s", "150"},
         {"pitch", "-300", "reverb", "30"},
         20.0},
        {"ar+croak, tempo 1.25", {"-v", "ar+croak"}, {"tempo", "1.25"}, 0.0},
        {"ar+m7, echo, noise 10 dB", {"-v", "ar+m7", "-s", "115"}, {"reverb", "50"}, 10.0},
    };
    std::map<QString, Features> clips;
    int recordings = 0;
    int nearestRight = 0;
    long wrongTaken = 0;   // recordings of another item of the row taken for an item
    long wrongChances = 0; // recordings of another item of the row, over all items of the row
    std::map<std::string, std::pair<int, int>> byLearner;
    int rows = 0;
    int page = 0;
    for (const PageRecord& record : PageCatalogue::pages()) {
        if (++page > pages)
            break;
        for (const QStringList& row : expectedClipRows(record.pageId)) {
            QStringList distinct;
            for (const QString& clip : row)
                if (!distinct.contains(clip) && items.text.count(clip))
                    distinct << clip;
            if (distinct.size() < 2)
                continue;
            ++rows;
            for (const QString& clip : distinct) {
                if (!clips.count(clip)) {
                    const auto teacher = speak(items.text.at(clip), {"-v", "ar", "-s", "130"}, {}, rate);
                    clips[clip] = featuresOfTake(inRoom(teacher, rate, 0.2, 0.2, 0.0, 0), rate);
                }
            }
            unsigned seed = 100;
            for (const Learner& learner : learners) {
                for (const QString& clip : distinct) {
                    const auto voice = speak(items.text.at(clip), learner.voice, learner.effects, rate);
                    const Features take =
                        featuresOfTake(inRoom(voice, rate, 0.4, 0.5, learner.snrDb, seed++), rate);
                    QString nearest;
                    double best = 1e300;
                    for (const QString& other : distinct) {
                        const double d = dtw(take, clips[other]);
                        if (d < best) {
                            best = d;
                            nearest = other;
                        }
                    }
                    ++recordings;
                    const bool right = nearest == clip;
                    nearestRight += right ? 1 : 0;
                    wrongTaken += right ? 0 : 1;
                    wrongChances += distinct.size() - 1;
                    auto& [hits, count] = byLearner[learner.name];
                    hits += right ? 1 : 0;
                    ++count;
                }
            }
        }
    }
    std::printf(
        "match: %d reading rows of the first %d pages, %zu clips (espeak-ng -v ar -s 130), %d recordings "
        "by %zu voices unlike them\n",
        rows, pages, clips.size(), recordings, learners.size());
    std::printf(
        "  the intended item is the nearest in %.1f %% of recordings (bound for a sign: at least 95 %%)\n",
        100.0 * nearestRight / std::max(recordings, 1));
    std::printf("  a recording of another item of the row is taken for an item in %.1f %% of chances "
                "(bound: at most 5 %%)\n",
                100.0 * double(wrongTaken) / double(std::max(wrongChances, 1L)));
    for (const auto& [name, result] : byLearner)
        std::printf("    %-50s nearest right in %5.1f %%\n", name.c_str(),
                    100.0 * result.first / std::max(result.second, 1));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("all");
    const int pages = argc > 2 ? std::atoi(argv[2]) : 8;
    if (which == u"trim" || which == u"all")
        trimBench();
    if (which == u"latency" || which == u"all")
        latencyBench();
    if (which == u"memory" || which == u"all")
        memoryBench();
    if (which == u"match" || which == u"all")
        matchBench(pages);
    return 0;
}
