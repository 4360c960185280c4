// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
// Picture loading and painting. (a) loadPictureFile against libjpeg-turbo alone on the same file;
// (b) a picture view's repaint against its first paint, which scales the picture.
#include "benchsupport.h"
#include "media/pictures/picture.h"
#include "media/pictureview/pictureview.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <jpeglib.h>
#include <memory>
#include <vector>

using namespace saboq::bench;

// Writes a synthetic JPEG to a temporary folder and times both decoders on it, then times one view
// painting into an image in memory. The printed figures are medians, so a single slow run hardly
// moves them. The exit code is 1 only when the setup fails; the ratios are printed, not enforced.
int main(int argc, char** argv)
{
    // Must come before QApplication is constructed, which picks the platform; one set by the
    // caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    const QString pagePath = dir.filePath(QStringLiteral("page.jpg"));
    {
        // The block's end closes the file, which flushes its buffer before the decoders open it by
        // name.
        QFile file(pagePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(compress(photoLike(1200, 750))) < 0)
            return 1;
    }
    const QByteArray nativePath = QFile::encodeName(pagePath);
    std::vector<double> loader, reference;
    for (int i = 0; i < 31; ++i) {
        // Both decoders run in each pass, so a drift in machine speed falls on both alike.
        reference.push_back(millisecondsOf([&] { libjpegAlone(nativePath.constData()); }));
        loader.push_back(millisecondsOf([&] { saboq::loadPictureFile(pagePath); }));
    }
    std::printf("(a) 1200 x 750 JPEG, median of %zu: loadPictureFile %.2f ms, libjpeg-turbo alone %.2f ms, "
                "ratio %.3f (should stay under 1.1)\n",
                loader.size(), median(loader), median(reference), median(loader) / median(reference));

    const QImage large = photoLike(3090, 1836);
    saboq::PictureView view;
    view.resize(965, 550);
    QImage target(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&target); // polish and first-use costs, outside the figures
    std::vector<double> first, repaint;
    for (int i = 0; i < 9; ++i) {
        // Set before each paint but outside the timed call, so the figure covers painting alone.
        view.setPicture(large);
        first.push_back(millisecondsOf([&] { view.render(&target); }));
    }
    // Relies on the picture left by the loop above; nothing changes between these renders.
    for (int i = 0; i < 31; ++i)
        repaint.push_back(millisecondsOf([&] { view.render(&target); }));
    // A 20 ms first paint and a 0.2 ms repaint would print 0.0100.
    std::printf("(b) 3090 x 1836 picture on a 965 x 550 view: first paint %.2f ms (median of %zu), "
                "repaint %.3f ms (median of %zu), repaint / first paint %.4f\n",
                median(first), first.size(), median(repaint), repaint.size(),
                median(repaint) / median(first));
    return 0;
}
