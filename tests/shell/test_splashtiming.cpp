// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/splash.h"
#include "testprogram.h"

#include <QElapsedTimer>
#include <QTest>

using namespace saboq;
using namespace saboq::test;

// How long the real splash lasts. A coarse toolkit timer of 4000 ms fires anywhere from 3.8 to
// 4.2 s after it starts, depending on the fraction of a second it started at; the splash's must
// not.
class TestSplashTiming final : public QObject
{
    Q_OBJECT

private slots:
    void handOver_comes4000msAfterActivationWhateverThePhase();
};

void TestSplashTiming::handOver_comes4000msAfterActivationWhateverThePhase()
{
    ContentFolder content;
    content.put("Basm.mp3", "audio/tone440.mp3");
    SdlAudioService audio;
    RecordingReporter errors;
    SwappableDocuments documents;
    Shell shell(QStringLiteral("Saboq"), errors, audio, documents, documents);
    Screen menu(shell, QStringLiteral("Form2"), {688, 418});
    shell.registerScreen(menu);

    // Splashes activated at different fractions of a second, all counting at once, so the run
    // lasts one splash and one second.
    constexpr int kSplashes = 9;
    constexpr int kPhaseStepMs = 111;
    std::vector<std::unique_ptr<TForm1>> splashes;
    std::vector<qint64> activated(kSplashes, -1);
    std::vector<qint64> handedOver(kSplashes, -1);
    QElapsedTimer clock;
    for (int i = 0; i < kSplashes; ++i) {
        auto splash = std::make_unique<TForm1>(shell);
        const auto activate = splash->onActivate;
        splash->onActivate = [&, activate, i] {
            if (activated[i] < 0)
                activated[i] = clock.elapsed();
            activate();
        };
        splash->onHide = [&, i] { handedOver[i] = clock.elapsed(); };
        splashes.push_back(std::move(splash));
    }
    clock.start();
    for (int i = 0; i < kSplashes; ++i) {
        TForm1* splash = splashes[i].get();
        QTimer::singleShot(i * kPhaseStepMs + 7 * i, Qt::PreciseTimer, splash,
                           [&shell, splash] { shell.showScreen(*splash); });
    }
    const int lastStart = (kSplashes - 1) * (kPhaseStepMs + 7);
    QTRY_VERIFY_WITH_TIMEOUT(
        std::all_of(handedOver.begin(), handedOver.end(), [](qint64 t) { return t >= 0; }),
        lastStart + TForm1::kSplashMilliseconds + 3000);

    // Within the event loop's latency of 4000 ms; a coarse timer would be off by up to 200 ms.
    QStringList durations;
    for (int i = 0; i < kSplashes; ++i)
        durations << QString::number(handedOver[i] - activated[i]);
    for (int i = 0; i < kSplashes; ++i) {
        QVERIFY2(activated[i] >= 0, "a splash was never activated");
        const qint64 lasted = handedOver[i] - activated[i];
        QVERIFY2(lasted >= 3995 && lasted <= 4100, qPrintable(durations.join(u' ')));
    }
    qInfo("splash lasted (ms): %s", qPrintable(durations.join(u' ')));
}

QTEST_MAIN(TestSplashTiming)
#include "test_splashtiming.moc"
