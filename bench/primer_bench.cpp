// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
// The primer's hot paths on the real screen: (a) a lesson click (read, decode, show and paint the
// page) against decoding the same file with libjpeg-turbo alone; (b) hit-testing the busiest page
// against one repaint of it; (c) the process's memory after all 62 pages were shown against after one.
#include "benchsupport.h"
#include "courses/primer/hotspotlayer.h"
#include "courses/primer/primerscreen.h"
#include "media/audio/sdlaudioservice.h"
#include "media/documentview/documentview.h"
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
#include <QTemporaryDir>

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
    const QByteArray page = compress(photoLike(856, 536));
    for (const PageRecord& record : PageCatalogue::pages()) {
        QFile file(QString(record.picturePath).replace(u'\\', u'/'));
        if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size())
            return 1;
    }

    SdlAudioService audio;
    RecordingReporter errors;
    WebDocumentOpener documents;
    ProcessExecutablePath executable;
    Shell shell(QStringLiteral("Saboq"), errors, audio, documents, executable);
    TForm3 primer(shell);
    primer.setGeometry(0, 0, 1024, 768);
    primer.show();
    QCoreApplication::processEvents();

    const auto click = [&](int lesson) {
        primer.selectLesson(lesson);
        primer.grab(); // paints the page, which scales the new picture
    };
    const QByteArray firstPage = QFile::encodeName(dir.filePath(QStringLiteral("Images/Muallim/04.1.jpeg")));
    std::vector<double> clicks, reference;
    for (int i = 0; i < 21; ++i) {
        reference.push_back(millisecondsOf([&] { libjpegAlone(firstPage.constData()); }));
        clicks.push_back(millisecondsOf([&] { click(12); }));
    }
    const double clickMs = median(clicks), referenceMs = median(reference);
    std::printf(
        "lesson click (read, decode, show, paint) %.2f ms; libjpeg-turbo decode alone %.2f ms; ratio %.2f\n",
        clickMs, referenceMs, clickMs / referenceMs);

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
    QDir::setCurrent(previous);
    return found >= 0 ? 0 : 1;
}
