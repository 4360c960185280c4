// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
// The primer's hot paths on the real screen: (a) a lesson click (read, decode, show and paint the
// page) against decoding the same file with libjpeg-turbo alone, clicked with the mouse through the
// window and the event loop until the new page is on screen, and as a call with a grab of the screen; (b)
// hit-testing the busiest page against one repaint of it; (c) the process's memory after all 62 pages were
// shown against after one; (d) the primer's first opening, to its cover on screen, with its controls
// built ahead (as start-up builds them once the splash is up) and built by the opening itself.
#include "benchsupport.h"
#include "courses/primer/hotspotlayer.h"
#include "courses/primer/primerscreen.h"
#include "media/audio/sdlaudioservice.h"
#include "media/documentview/documentview.h"
#include "media/pictures/deferredpicture.h"
#include "media/pictures/picture.h"
#include "media/pictures/smoothscaler.h"
#include "media/pictureview/pictureview.h"
#include "media/programfolder.h"
#include "primerdata/pagecatalogue.h"
#include "shell/errorreporter.h"
#include "shell/panel.h"
#include "shell/shell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace saboq;
using namespace saboq::bench;

namespace {

// Proportional set size of this process, in kB.
long pssKilobytes()
{
    QFile file(QStringLiteral("/proc/self/smaps_rollup"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').front().toLong();
    }
    return 0;
}

// Counts the paints a widget receives, and notes when its window's repaint began.
class PaintCounter final : public QObject
{
public:
    explicit PaintCounter(QWidget& widget)
    {
        widget.installEventFilter(this);
        widget.window()->installEventFilter(this);
    }
    int paints = 0;
    std::chrono::steady_clock::time_point repaintStart;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        if (event->type() == QEvent::UpdateRequest && paints == 0)
            repaintStart = std::chrono::steady_clock::now();
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());

    // Content: the preset clip and 62 pages the size of the sample pages.
    QDir().mkpath(QStringLiteral("Muallim(sound)/01.1"));
    QFile::copy(QString::fromUtf8(SABOQ_FIXTURES "/audio/tone440.mp3"),
                QStringLiteral("Muallim(sound)/01.1/01.03.mp3"));
    QDir().mkpath(QStringLiteral("Images/Muallim"));
    // Lesson 13's page is lesson 12's mirrored, so that the screen tells the two apart.
    const QByteArray page = compress(photoLike(856, 536));
    const QByteArray mirrored = compress(photoLike(856, 536).mirrored(true, false));
    for (const PageRecord& record : PageCatalogue::pages()) {
        const QString path = QString(record.picturePath).replace(u'\\', u'/');
        if (!writeFile(path, record.lesson == 13 ? mirrored : page))
            return 1;
    }

    SdlAudioService audio;
    RecordingReporter errors;
    WebDocumentOpener documents;
    ProcessExecutablePath executable;
    Shell shell(QStringLiteral("Saboq"), errors, audio, documents, executable);
    // As start-up does once the splash is up: built-in pictures decoded on a worker as they come.
    decodeDeferredPicturesAhead();
    TForm3 primer(shell);
    primer.buildControls();
    primer.setGeometry(0, 0, 1024, 768);
    primer.show();
    QCoreApplication::processEvents();

    const auto click = [&](int lesson) {
        primer.selectLesson(lesson);
        primer.grab(); // paints the page, which scales the new picture
    };
    const auto fileOfLesson = [&](int lesson) {
        return QFile::encodeName(
            dir.filePath(QString(PageCatalogue::pageOfLesson(lesson).picturePath).replace(u'\\', u'/')));
    };
    const QByteArray files[] = {fileOfLesson(12), fileOfLesson(13)};

    // The learner's click: the pointer rests on the lesson button and the press has been answered;
    // the release goes through the window, and the event loop repaints what the click made dirty
    // and flushes it to the screen (on X, a round trip makes sure the server has it). What is on the
    // screen is then read back at a point of the page, against the page's picture scaled.
    QWindow& window = *primer.windowHandle();
    // The pixel at a point of a shown page's view, had the view a lesson's page.
    const auto scaledPixel = [&](const PictureView& view, int lesson, QPoint at) {
        const QImage scaled =
            smoothScaled(loadPictureFile(PageCatalogue::pageOfLesson(lesson).picturePath).image,
                         (QSizeF(view.size()) * primer.devicePixelRatioF()).toSize());
        return scaled.pixel(view.mapFrom(&primer, at) * primer.devicePixelRatioF());
    };
    // True when the point shows the lesson's page and not the other one's.
    const auto pageOnScreen = [&](int lesson) {
        const PictureView& view = primer.pageView(lesson);
        const QPoint at = view.mapTo(&primer, QPoint(view.width() / 3, view.height() / 2));
        const QImage shown = primer.screen()->grabWindow(primer.winId(), at.x(), at.y(), 1, 1).toImage();
        const QRgb expected = scaledPixel(view, lesson, at);
        return shown.pixel(0, 0) == expected && expected != scaledPixel(view, lesson == 12 ? 13 : 12, at);
    };
    int wrongPixels = 0;
    std::vector<double> learnerRepaints; // from the start of the window's repaint to the page on screen
    const auto learnerClick = [&](int lesson) {
        const QWidget& button = *primer.findChild<QWidget*>(QStringLiteral("B%1").arg(lesson));
        const QPoint at = button.mapTo(&primer, button.rect().center());
        QTest::mouseMove(&window, at);
        QTest::mousePress(&window, Qt::LeftButton, {}, at);
        QGuiApplication::sync();
        PaintCounter painted(primer.pageView(lesson));
        const auto start = std::chrono::steady_clock::now();
        const double ms = millisecondsOf([&] {
            QTest::mouseRelease(&window, Qt::LeftButton, {}, at);
            while (painted.paints == 0)
                QCoreApplication::processEvents();
            QGuiApplication::sync();
        });
        learnerRepaints.push_back(
            ms - std::chrono::duration<double, std::milli>(painted.repaintStart - start).count());
        wrongPixels += !pageOnScreen(lesson);
        return ms;
    };
    std::vector<double> learnerClicks, clicks, reference;
    for (int i = 0; i < 21; ++i) {
        reference.push_back(millisecondsOf([&] { libjpegAlone(files[i % 2].constData()); }));
        learnerClicks.push_back(learnerClick(12 + i % 2));
    }
    for (int i = 0; i < 21; ++i) {
        reference.push_back(millisecondsOf([&] { libjpegAlone(files[0].constData()); }));
        clicks.push_back(millisecondsOf([&] { click(12); }));
    }
    const double learnerMs = median(learnerClicks), clickMs = median(clicks), referenceMs = median(reference);
    std::printf("lesson click with the mouse, lessons 12 and 13 in turn, to the page on screen %.2f ms; "
                "libjpeg-turbo decode alone %.2f ms; ratio %.2f (%d of 21 pages not on screen)\n",
                learnerMs, referenceMs, learnerMs / referenceMs, wrongPixels);
    std::printf(
        "  of which the window's repaint (scaling the page, painting and flushing what the click made "
        "dirty) %.2f ms (%.2f)\n",
        median(learnerRepaints), median(learnerRepaints) / referenceMs);
    std::printf(
        "lesson click as a call, lesson 12 again, and a grab of the whole screen %.2f ms; ratio %.2f\n",
        clickMs, clickMs / referenceMs);

    // Where a click's time goes beyond the decode: the loader, the smooth scaling the view does
    // once per new picture, and a repaint of the screen whose page is already scaled.
    const QString pagePath = PageCatalogue::pageOfLesson(12).picturePath;
    const QImage decoded = loadPictureFile(pagePath).image;
    const QSize panelSize = (QSizeF(primer.pageView(12).size()) * primer.devicePixelRatioF()).toSize();
    std::vector<double> loads, scalings, qtScalings, repaintsOnly;
    for (int i = 0; i < 21; ++i) {
        loads.push_back(millisecondsOf([&] { (void)loadPictureFile(pagePath); }));
        scalings.push_back(millisecondsOf([&] { (void)smoothScaled(decoded, panelSize); }));
        qtScalings.push_back(millisecondsOf(
            [&] { (void)decoded.scaled(panelSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); }));
        repaintsOnly.push_back(millisecondsOf([&] { primer.grab(); }));
    }
    std::printf(
        "of which: picture loader %.2f ms (%.2f); scaling %dx%d to %dx%d %.2f ms (%.2f; QImage::scaled "
        "%.2f ms, %.2f); repainting the screen %.2f ms (%.2f)\n",
        median(loads), median(loads) / referenceMs, decoded.width(), decoded.height(), panelSize.width(),
        panelSize.height(), median(scalings), median(scalings) / referenceMs, median(qtScalings),
        median(qtScalings) / referenceMs, median(repaintsOnly), median(repaintsOnly) / referenceMs);

    // (b) Page 11.3 has the most hotspots: every point of its panel, against repainting it.
    click(42);
    const HotspotLayer& layer = primer.hotspots(42);
    long found = 0;
    std::vector<double> sweeps, repaints;
    for (int i = 0; i < 9; ++i) {
        sweeps.push_back(millisecondsOf([&] {
            for (int y = 0; y < layer.height(); y += 2)
                for (int x = 0; x < layer.width(); x += 2)
                    found += layer.hotspotAt({x, y});
        }));
        repaints.push_back(millisecondsOf([&] { primer.pagePanel(42).grab(); }));
    }
    const long points = long(layer.height() / 2) * (layer.width() / 2);
    const double perPointUs = median(sweeps) * 1000.0 / double(points);
    std::printf("hit test on page 11.3 (%d hotspots): %.3f us a point; one repaint of the page %.2f ms; "
                "a repaint costs %.0f hit tests\n",
                int(layer.hotspots().size()), perPointUs, median(repaints),
                median(repaints) * 1000.0 / perPointUs);

    // (c) Memory: one page shown, then every page.
    const long afterOne = pssKilobytes();
    for (int lesson = 1; lesson <= PageCatalogue::kLessonCount; ++lesson)
        click(lesson);
    const long afterAll = pssKilobytes();
    std::printf("memory (PSS) after one page %ld kB, after all 62 %ld kB; ratio %.2f (%.0f kB a page)\n",
                afterOne, afterAll, double(afterAll) / double(afterOne), double(afterAll - afterOne) / 61.0);
    // (d) A screen made anew for each opening, shown as the menu's button shows it, until its cover
    // is painted and on screen; the pictures of controls built ahead have had time to be decoded.
    primer.hide();
    const auto firstOpening = [&](bool builtAhead) {
        TForm3 fresh(shell);
        if (builtAhead) {
            fresh.buildControls();
            QTest::qWait(50);
        }
        std::optional<PaintCounter> painted;
        const double ms = millisecondsOf([&] {
            shell.showScreen(fresh);
            painted.emplace(fresh.cover());
            while (painted->paints == 0)
                QCoreApplication::processEvents();
            QGuiApplication::sync();
        });
        shell.hideScreen(fresh);
        return ms;
    };
    std::vector<double> openedAhead, openedBuilding, openingReference;
    for (int i = 0; i < 11; ++i) {
        openingReference.push_back(millisecondsOf([&] { libjpegAlone(files[0].constData()); }));
        openedAhead.push_back(firstOpening(true));
        openedBuilding.push_back(firstOpening(false));
    }
    std::printf("the primer's first opening to its cover on screen: controls built ahead %.2f ms (%.2f), "
                "built by the opening %.2f ms (%.2f)\n",
                median(openedAhead), median(openedAhead) / median(openingReference), median(openedBuilding),
                median(openedBuilding) / median(openingReference));

    QDir::setCurrent(previous);
    return found >= 0 ? 0 : 1;
}
