// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/audio/voicetrim.h"

#include <QTest>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <random>
#include <vector>

using namespace saboq;

namespace {

constexpr int kRate = 44100;

std::size_t at(double seconds)
{
    return std::size_t(std::llround(seconds * kRate));
}

// A voice-like sound: a 180 Hz buzz with its harmonics, rising and falling over ramp seconds at
// either end, and amplitude 0.3 between.
void addVoice(std::vector<float>& samples, double from, double to, double ramp, double amplitude = 0.3)
{
    for (std::size_t i = at(from); i < at(to); ++i) {
        const double t = double(i) / kRate;
        const double envelope = std::min({1.0, (t - from) / ramp, (to - t) / ramp});
        double buzz = 0.0;
        for (int h = 1; h <= 8; ++h)
            buzz += std::sin(2.0 * std::numbers::pi * 180.0 * h * t) / h;
        samples[i] += float(amplitude * envelope * buzz / 2.7);
    }
}

// The hiss of a consonant such as s or th: soft noise of high frequencies only.
void addHiss(std::vector<float>& samples, double from, double to)
{
    std::mt19937 random(3);
    std::normal_distribution<double> white(0.0, 0.01);
    double previous = 0.0;
    for (std::size_t i = at(from); i < at(to); ++i) {
        const double next = white(random);
        samples[i] += float(next - previous);
        previous = next;
    }
}

// White noise at the given level below the voice's power (its signal-to-noise ratio), over all.
void addNoise(std::vector<float>& samples, double snrDb)
{
    std::mt19937 random(7);
    const double voicePower = 0.3 * 0.3 * 0.5 * 1.5 / (2.7 * 2.7); // the buzz's mean power
    std::normal_distribution<double> noise(0.0, std::sqrt(voicePower / std::pow(10.0, snrDb / 10.0)));
    for (float& s : samples)
        s += float(noise(random));
}

} // namespace

// Where the trim finds the voice in recordings made as a learner makes them: a moment of the room,
// the voice, the room again.
class TestVoiceTrim final : public QObject
{
    Q_OBJECT

private slots:
    void voice_isFoundWithin50ms_data();
    void voice_isFoundWithin50ms();
    void noVoice_findsNothing_data();
    void noVoice_findsNothing();
    void samplesThatAreNoNumber_areSilence_data();
    void samplesThatAreNoNumber_areSilence();
};

void TestVoiceTrim::voice_isFoundWithin50ms_data()
{
    QTest::addColumn<double>("begin");
    QTest::addColumn<double>("end");
    QTest::addColumn<double>("ramp");   // of the voice's onset and fade
    QTest::addColumn<double>("snrDb");  // 0: no noise
    QTest::addColumn<double>("pause");  // a pause of this length in the middle of the voice; 0: none
    QTest::addColumn<double>("click");  // when the mouse button clicks; 0: no click
    QTest::addColumn<double>("hiss");   // a consonant's hiss for so long before the voiced part; 0: none
    QTest::addColumn<double>("murmur"); // a voice 16 dB softer for so long before the loud part; 0: none
    QTest::addColumn<double>("tail");   // and for so long after it

    QTest::newRow("quiet room") << 0.40 << 1.10 << 0.02 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("noise at 20 dB") << 0.40 << 1.10 << 0.02 << 20.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("noise at 10 dB") << 0.40 << 1.10 << 0.02 << 10.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("soft onset and fade") << 0.50 << 1.30 << 0.15 << 20.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("pause inside the word")
        << 0.30 << 1.40 << 0.02 << 20.0 << 0.25 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("click of the press") << 0.40 << 1.00 << 0.02 << 20.0 << 0.0 << 0.02 << 0.0 << 0.0 << 0.0;
    QTest::newRow("voice to the very end") << 0.60 << 2.00 << 0.02 << 20.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("hiss before the vowel")
        << 0.40 << 1.10 << 0.02 << 20.0 << 0.0 << 0.0 << 0.12 << 0.0 << 0.0;
    // Onsets and ends under the noise, below what the level of any one frame can tell from it.
    QTest::newRow("murmur under the noise at 10 dB")
        << 0.40 << 1.10 << 0.02 << 10.0 << 0.0 << 0.0 << 0.0 << 0.15 << 0.0;
    QTest::newRow("murmur fading out at 10 dB")
        << 0.40 << 1.10 << 0.02 << 10.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.15;
    QTest::newRow("click shortly before a murmur")
        << 0.40 << 1.10 << 0.02 << 10.0 << 0.0 << 0.33 << 0.0 << 0.15 << 0.0;
    QTest::newRow("voice from the first moments")
        << 0.05 << 1.50 << 0.02 << 20.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestVoiceTrim::voice_isFoundWithin50ms()
{
    QFETCH(double, begin);
    QFETCH(double, end);
    QFETCH(double, ramp);
    QFETCH(double, snrDb);
    QFETCH(double, pause);
    QFETCH(double, click);
    QFETCH(double, hiss);
    QFETCH(double, murmur);
    QFETCH(double, tail);
    std::vector<float> recording(at(2.0));
    if (hiss > 0.0) {
        addHiss(recording, begin, begin + hiss);
    }
    if (pause > 0.0) {
        const double middle = (begin + end) / 2.0;
        addVoice(recording, begin, middle - pause / 2.0, ramp);
        addVoice(recording, middle + pause / 2.0, end, ramp);
    } else {
        addVoice(recording, begin + hiss + murmur, end - tail, ramp);
    }
    const double soft = 0.3 * std::pow(10.0, -16.0 / 20.0);
    if (murmur > 0.0)
        addVoice(recording, begin, begin + murmur, 0.01, soft);
    if (tail > 0.0)
        addVoice(recording, end - tail, end, 0.01, soft);
    if (snrDb > 0.0)
        addNoise(recording, snrDb);
    if (click > 0.0) {
        for (std::size_t i = at(click); i < at(click + 0.005); ++i)
            recording[i] += (i % 2 == 0) ? 0.8f : -0.8f;
    }

    const auto span = findVoice(recording.data(), recording.size(), kRate);
    QVERIFY(span.has_value());
    const double foundBegin = double(span->begin) / kRate;
    const double foundEnd = double(span->end) / kRate;
    QVERIFY2(std::abs(foundBegin - begin) <= 0.05,
             qPrintable(QStringLiteral("begins at %1 s").arg(foundBegin)));
    QVERIFY2(std::abs(foundEnd - end) <= 0.05, qPrintable(QStringLiteral("ends at %1 s").arg(foundEnd)));
}

void TestVoiceTrim::noVoice_findsNothing_data()
{
    QTest::addColumn<double>("snrDb"); // of the noise against the voice that is not there; 0: silence
    QTest::addColumn<double>("seconds");

    QTest::newRow("digital silence") << 0.0 << 1.0;
    QTest::newRow("room noise only") << 10.0 << 1.0;
    QTest::newRow("shorter than a voice") << 0.0 << 0.02;
    QTest::newRow("empty") << 0.0 << 0.0;
}

void TestVoiceTrim::noVoice_findsNothing()
{
    QFETCH(double, snrDb);
    QFETCH(double, seconds);
    std::vector<float> recording(at(seconds));
    if (snrDb > 0.0)
        addNoise(recording, snrDb);
    QVERIFY(!findVoice(recording.data(), recording.size(), kRate).has_value());
}

void TestVoiceTrim::samplesThatAreNoNumber_areSilence_data()
{
    QTest::addColumn<QList<int>>("at"); // the samples that are no number, among 600
    QTest::addColumn<float>("value");
    QTest::addColumn<bool>("voice");
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("NaN in the quiet") << QList<int>{55} << nan << true;
    QTest::newRow("NaN in the voice") << QList<int>{300} << nan << true;
    QTest::newRow("infinity in the voice") << QList<int>{300, 301} << inf << true;
    QTest::newRow("minus infinity at the ends") << QList<int>{0, 599} << -inf << true;
    QList<int> all(600);
    std::iota(all.begin(), all.end(), 0);
    QTest::newRow("nothing but NaN") << all << nan << false;
}

void TestVoiceTrim::samplesThatAreNoNumber_areSilence()
{
    QFETCH(QList<int>, at);
    QFETCH(float, value);
    QFETCH(bool, voice);
    // At 1000 samples a second, frames of 10 samples: 60 frames, a voice from the 20th to the 40th.
    std::vector<float> heard(600);
    for (std::size_t i = 200; i < 400; ++i)
        heard[i] = 0.3f * float(std::sin(double(i) * 0.7));
    std::vector<float> recording = heard;
    for (const int i : at) {
        recording[std::size_t(i)] = value;
        heard[std::size_t(i)] = 0.0f;
    }
    const std::optional<VoiceSpan> found = findVoice(recording.data(), recording.size(), 1000);
    const std::optional<VoiceSpan> expected = findVoice(heard.data(), heard.size(), 1000);
    QCOMPARE(found.has_value(), voice);
    QCOMPARE(expected.has_value(), voice);
    if (voice) {
        QCOMPARE(found->begin, expected->begin);
        QCOMPARE(found->end, expected->end);
    }
}

QTEST_GUILESS_MAIN(TestVoiceTrim)
#include "test_voicetrim.moc"
