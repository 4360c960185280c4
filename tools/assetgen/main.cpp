// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue.h"
#include "imagewriters.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QTextStream>
#include <cstdio>
#include <stdexcept>

using namespace saboq::assetgen;

namespace {

// Draws the catalogue's pictures into an output folder and proves each file by reading it back
// before the next one is started. For a picture, main calls its draw function, encode writes the
// result in the picture's format and returns the pixels a reader should get, and verify compares
// those with the file on disk. Helpers report failure by throwing, and main turns the exception
// into exit code 1, so files finished before the failure stay in the folder. The application
// object has to exist before the fonts are registered, and the fonts before the first picture is
// drawn.
constexpr int kJpegQuality = 88;

QString registeredFamily(const QString& file)
{
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // A failed load gives id -1, for which Qt returns an empty family list, so testing after both
    // calls is enough to keep first() off an empty list.
    if (id < 0 || families.isEmpty())
        throw std::runtime_error(("cannot load the font " + file).toStdString());
    return families.first();
}

Fonts registerFonts()
{
    const QString amiri = QStringLiteral("/usr/share/fonts/opentype/fonts-hosny-amiri/");
    const QString liberation = QStringLiteral("/usr/share/fonts/truetype/liberation2/");
    Fonts fonts;
    fonts.arabic = registeredFamily(amiri + "Amiri-Regular.ttf");
    // The bold faces are loaded for their side effect: they join the family already returned, so a
    // bold QFont of that family finds a real bold face.
    registeredFamily(amiri + "Amiri-Bold.ttf");
    fonts.cyrillic = registeredFamily(liberation + "LiberationSans-Regular.ttf");
    registeredFamily(liberation + "LiberationSans-Bold.ttf");
    return fonts;
}

// Writes the picture; returns what a lossless reader must read back, or a null image for JPEG.
QImage encode(const Picture& picture, const QImage& image, const QString& path)
{
    switch (picture.encoding) {
    case Encoding::BaselineJpeg:
    case Encoding::ProgressiveJpeg:
        writeJpeg(image, path, kJpegQuality,
                  picture.encoding == Encoding::ProgressiveJpeg ? JpegScan::Progressive : JpegScan::Baseline);
        // JPEG is lossy, so there are no exact pixels to promise; the null image makes verify stop
        // after the size check.
        return {};
    case Encoding::Palette256Bmp:
    case Encoding::Rle16Bmp: {
        const bool rle = picture.encoding == Encoding::Rle16Bmp;
        IndexedImage indexed = quantize(image, rle ? 16 : 256);
        // The header promises exactly this many colours; unused entries stay black.
        indexed.palette.resize(rle ? 16 : 256, qRgb(0, 0, 0));
        writeIndexedBmp(indexed, path, rle ? BmpPacking::Rle8 : BmpPacking::Plain);
        // Built from the reduced picture, because the file holds palette colours and would not
        // match the image that was drawn.
        return indexed.toImage();
    }
    case Encoding::Rgb24Bmp:
        writeRgbBmp(image, path);
        // A 24-bit file has no alpha, so the expected picture drops it as well.
        return image.convertToFormat(QImage::Format_RGB32);
    case Encoding::Png:
        if (!image.save(path, "PNG"))
            throw std::runtime_error(("cannot write " + path).toStdString());
        return image;
    }
    return {};
}

// Reads the file back with Qt's readers, as the program will.
void verify(const Picture& picture, const QString& path, const QImage& expected)
{
    QImageReader reader(path);
    const QImage back = reader.read();
    auto fail = [&](const QString& why) { throw std::runtime_error((path + ": " + why).toStdString()); };
    if (back.isNull())
        fail("Qt cannot read it back: " + reader.errorString());
    if (back.size() != picture.size)
        fail(QStringLiteral("read back at %1 x %2").arg(back.width()).arg(back.height()));
    if (expected.isNull())
        return;
    // QImage counts images of different formats as unequal, so both are brought to one format and
    // compared by colour; an indexed picture is thereby looked up through its palette.
    const QImage a = back.convertToFormat(QImage::Format_ARGB32),
                 b = expected.convertToFormat(QImage::Format_ARGB32);
    if (a != b)
        fail("read back with other pixels than were written");
}

void writeResourceFile(const QDir& out)
{
    QFile file(out.filePath("assets.qrc"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw std::runtime_error(("cannot write " + file.fileName()).toStdString());
    // Declared after the file, so it is destroyed first and flushes its text while the file is
    // still open.
    QTextStream qrc(&file);
    qrc << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/assets\">\n";
    for (const Picture& picture : catalogue())
        qrc << "    <file>" << picture.file << "</file>\n";
    qrc << "</qresource>\n</RCC>\n";
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable while the application is constructed, so it must be set before that.
    // The offscreen platform needs no display, and a value chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first().startsWith('-')) {
        std::fprintf(stderr, "usage: saboq-assetgen OUTPUT-FOLDER [PICTURE...]\n"
                             "Draws the built-in pictures (all, or those named) into OUTPUT-FOLDER;\n"
                             "with all of them, also writes assets.qrc there.\n");
        return 2;
    }
    const QDir out(args.first());
    const QStringList only = args.mid(1);
    try {
        if (!QDir().mkpath(out.path()))
            throw std::runtime_error(("cannot create " + out.path()).toStdString());
        const Fonts fonts = registerFonts();
        for (const Picture& picture : catalogue()) {
            if (!only.isEmpty() && !only.contains(QString::fromLatin1(picture.file)))
                continue;
            const QImage image = picture.draw(picture.size, fonts);
            if (image.size() != picture.size)
                throw std::runtime_error(std::string(picture.file) + ": drawn at the wrong size");
            const QString path = out.filePath(picture.file);
            // encode runs as an argument, so the file is written before verify opens it.
            verify(picture, path, encode(picture, image, path));
            std::printf("%s  %d x %d\n", picture.file, picture.size.width(), picture.size.height());
        }
        // The resource list names the whole catalogue, so a run for selected pictures leaves it
        // alone.
        if (only.isEmpty())
            writeResourceFile(out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "saboq-assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
