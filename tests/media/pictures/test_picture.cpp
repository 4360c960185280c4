// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpegwriter.h"
#include "media/error.h"
#include "media/pictures/deferredpicture.h"
#include "media/pictures/jpegdecoder.h"
#include "media/pictures/picture.h"
#include "media/pictureview/pictureview.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <jerror.h>
#include <jpeglib.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <vector>

using namespace saboq;

namespace {

// Selects how writeJpeg() stores the samples. CmykAdobe and Ycck carry Adobe's marker and inverted
// ink, while CmykPlain carries neither.
enum class Encoding
{
    Baseline,
    Progressive,
    CmykAdobe,
    CmykPlain,
    Ycck,
};

// Raw samples row by row: grey (1 component), RGB (3) or CMYK ink (4, 0 = no ink).
struct RawPicture
{
    int width = 0;
    int height = 0;
    int components = 3;
    // Holds width * height * components bytes with no padding between rows; writeJpeg() passes
    // width * components as the distance from one row to the next.
    QByteArray samples;
};

// The caller gives ink in one convention for every CMYK encoding; the inversion for Adobe's files
// happens here, on a copy. One set of samples can therefore be checked against one set of expected
// colours.
QByteArray writeJpeg(const RawPicture& raw, Encoding encoding = Encoding::Baseline)
{
    const bool adobe = encoding == Encoding::CmykAdobe || encoding == Encoding::Ycck;
    QByteArray samples = raw.samples;
    // Files with Adobe's marker hold CMYK inverted, as Adobe's applications write it.
    if (adobe) {
        // The cast to uchar comes first because char may be signed. No ink, 0, becomes 255, and
        // half ink, 128, becomes 127.
        for (char& sample : samples)
            sample = char(255 - uchar(sample));
    }
    // Points into the local copy and does not own it, so the copy has to live until encodeJpeg()
    // returns.
    const test::JpegSamples rows{raw.width, raw.height, raw.components,
                                 reinterpret_cast<const unsigned char*>(samples.constData()),
                                 qsizetype(raw.width) * raw.components};
    return test::encodeJpeg(rows, 95, [&](jpeg_compress_struct& cinfo) {
        if (encoding == Encoding::Ycck)
            jpeg_set_colorspace(&cinfo, JCS_YCCK);
        // Must follow the choice of colour space, because libjpeg sets this flag itself there and
        // turns it on for both CMYK and YCCK. CmykPlain gets its file without a marker from this
        // assignment.
        cinfo.write_Adobe_marker = adobe;
        if (encoding == Encoding::Progressive)
            jpeg_simple_progression(&cinfo);
    });
}

RawPicture rawRgb(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    RawPicture raw{rgb.width(), rgb.height(), 3, {}};
    // Copied row by row because QImage pads its lines to a multiple of 4 bytes: 5 pixels take 15
    // bytes in a line of 16, and the padding must not get in among the samples.
    for (int y = 0; y < rgb.height(); ++y)
        raw.samples.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
    return raw;
}

QByteArray jpegOf(const QImage& image)
{
    return writeJpeg(rawRgb(image));
}

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Busy content that fills the whole file, so a cut loses picture data and not only padding.
QImage busyPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * x + y * 37) & 255, (x * y) & 255, (x ^ y) * 5 & 255));
    }
    return image;
}

// Rewrites the size in the frame header and leaves the picture data alone, so a tiny file can
// announce a huge picture. The bytes searched for are the baseline frame marker, so a progressive
// file will not do. Each side must fit in 16 bits.
QByteArray withAnnouncedSize(QByteArray jpeg, int width, int height)
{
    const qsizetype frame = jpeg.indexOf("\xFF\xC0");
    Q_ASSERT(frame >= 0);
    // After the marker come two bytes of length and one of precision, so the height starts at
    // offset 5 and the width at 7, high byte first: 20000 is 0x4E20 and is written as 4E 20.
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height & 255);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width & 255);
    return jpeg;
}

// An existing file is emptied first, so that a shorter picture leaves no tail of the one before
// it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Linux only, as it lists /proc. The listing may count a descriptor of its own, the same one each
// time, so the result is good for comparing two calls and not as an exact number. The System
// filter keeps entries that lead to pipes, sockets and devices.
qsizetype openFileDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
        .size();
}

// JPEG is lossy, so a channel may differ by up to the tolerance, inclusive. Alpha is not compared.
bool near(QColor actual, QColor expected, int tolerance = 8)
{
    return qAbs(actual.red() - expected.red()) <= tolerance &&
           qAbs(actual.green() - expected.green()) <= tolerance &&
           qAbs(actual.blue() - expected.blue()) <= tolerance;
}

QByteArray describe(QColor colour)
{
    return QStringLiteral("(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).toUtf8();
}

// A macro, so that a failed check leaves the test function itself and reports the line where the
// colour was checked.
#define VERIFY_COLOUR(actual, expected)                                                                      \
    QVERIFY2(near(actual, expected), describe(actual) + " instead of " + describe(expected))

// Takes the constant from jerror.h, so the expected number follows the libjpeg the test is built
// with.
QString jpegError(int code)
{
    return QStringLiteral("JPEG error #%1").arg(code);
}

// The outcome of one load: the picture, or the error's kind and message.
struct Outcome
{
    // Empty after an error. When it is set, the two strings are empty.
    std::optional<LoadedPicture> loaded;
    QString kind;
    QString message;
};

// Turns a thrown Error into data, so a row that must fail and one that must succeed can be checked
// by the same code. Other exceptions pass through and fail the test. The callable has to return a
// LoadedPicture, even if only a blank one.
template <typename Load> Outcome attempt(Load load)
{
    try {
        return {load(), {}, {}};
    } catch (const Error& error) {
        return {std::nullopt, error.kind(), error.message()};
    }
}

// Paints green itself, not through its palette, which a child filling its background would inherit.
class Backdrop : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::green); }
};

class ClickRecorder : public QWidget
{
public:
    int presses = 0;

protected:
    // Counts presses and not releases, so one click adds exactly 1.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

// Lets a data column and QFETCH carry the enum. The macro has to stand at global scope, so it
// follows the unnamed namespace.
Q_DECLARE_METATYPE(Encoding)

class PictureTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void pictureExtension_data();
    void pictureExtension();
    void loadFromFile_data();
    void loadFromFile();
    void replacedFile_showsNewContent();
    void builtInPicture_loadsThroughQt();
    void builtInPicture_isDecodedOnNeedOrAhead_data();
    void builtInPicture_isDecodedOnNeedOrAhead();
    void decodeJpeg_showsRightColours_data();
    void decodeJpeg_showsRightColours();
    void view_stretchesOverWholeArea();
    void view_followsSizeAndPictureChanges();
    void view_letsMouseReachParent();
    void view_showsWhatIsBehindOnceNotOpaque_data();
    void view_showsWhatIsBehindOnceNotOpaque();

private:
    // Holds every file the tests read and is deleted with the test object.
    QTemporaryDir m_dir;
    QString m_previousDirectory;
};

void PictureTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QDir dir(m_dir.path());
    QVERIFY(dir.mkpath(QStringLiteral("Images/Muallim")));
    // A folder whose name looks like a picture's, so the extension alone cannot make it pass for a
    // file.
    QVERIFY(dir.mkdir(QStringLiteral("Folder.jpg")));
    // Special files in a page's place: a pipe no one writes to would block the open, /dev/zero
    // would be read without end.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("Pipe.jpeg"))).constData(), 0600), 0);
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("Zero.jpeg"))));
    // The link's target is never made, so the link exists but leads nowhere.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("Gone.jpeg")),
                        dir.filePath(QStringLiteral("Dangling.jpeg"))));
    writeFile(dir.filePath(QStringLiteral("Picture.JPEG")), jpegOf(busyPicture({8, 4})));
    writeFile(dir.filePath(QStringLiteral("Mixed.JpG")), jpegOf(busyPicture({6, 3})));
    writeFile(dir.filePath(QStringLiteral("Images/Muallim/01.1.jpeg")), jpegOf(busyPicture({5, 7})));
    const QByteArray whole = jpegOf(busyPicture({64, 48}));
    // Half of the file keeps the header, which gives the full size, but loses part of the picture
    // data.
    writeFile(dir.filePath(QStringLiteral("Truncated.jpg")), whole.left(whole.size() / 2));
    writeFile(dir.filePath(QStringLiteral("Empty.jpg")), {});
    // A small file that announces 20000 * 20000 = 400000000 pixels, four times the limit, so it
    // has to be refused by its header and not by its length.
    writeFile(dir.filePath(QStringLiteral("Huge.jpg")),
              withAnnouncedSize(jpegOf(busyPicture({16, 16})), 20000, 20000));
    // The same text under two extensions, because JPEG and BMP report bad content with different
    // messages.
    writeFile(dir.filePath(QStringLiteral("Notes.jpeg")), "These are notes, not a picture.\n");
    writeFile(dir.filePath(QStringLiteral("Notes.bmp")), "These are notes, not a picture.\n");
    QVERIFY(busyPicture({9, 2}).save(dir.filePath(QStringLiteral("Picture.bmp")), "BMP"));

    m_previousDirectory = QDir::currentPath();
    // The rows use relative paths, and loadFromFile_data() builds its expected messages from the
    // current directory, so this has to happen before any data function runs.
    QVERIFY(QDir::setCurrent(m_dir.path()));
}

void PictureTest::cleanupTestCase()
{
    // Leaves the temporary folder before it is deleted.
    QDir::setCurrent(m_previousDirectory);
}

// The extension is what follows the last full stop, provided that no backslash, slash or colon
// comes after it. In "a.jpg:page" the colon does, so there is none; in "C:page.bmp" it comes
// before the full stop, so the result is "bmp". Letter case is kept.
void PictureTest::pictureExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extension");
    QTest::newRow("nested folders") << "Images\\Muallim\\01.1.jpeg"
                                    << "jpeg";
    QTest::newRow("case kept") << "Page.JpG"
                               << "JpG";
    QTest::newRow("no full stop") << "Images\\page"
                                  << "";
    QTest::newRow("full stop in a folder") << "Images.d\\page"
                                           << "";
    QTest::newRow("full stop in a folder, slash") << "Images.d/page"
                                                  << "";
    QTest::newRow("full stop before a colon") << "a.jpg:page"
                                              << "";
    QTest::newRow("after a drive") << "C:page.bmp"
                                   << "bmp";
    QTest::newRow("trailing full stop") << "page."
                                        << "";
    QTest::newRow("name is only the extension") << "Images\\.jpg"
                                                << "jpg";
}

void PictureTest::pictureExtension()
{
    QFETCH(QString, path);
    QFETCH(QString, extension);
    QCOMPARE(saboq::pictureExtension(path), extension);
}

void PictureTest::loadFromFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message"); // empty: the picture loads
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<bool>("viewHadPicture");

    // Rows give relative paths while the messages name absolute ones, so this prefix, with its
    // closing separator, goes in front of the file name.
    const QString here = QDir::toNativeSeparators(QDir::currentPath()) + QDir::separator();
    const QString notFound = QStringLiteral("Cannot open file \"%1\". No such file or directory");
    struct Case
    {
        const char* name;
        QString path;
        QString message;
        QSize size;
        bool damaged;
    };
    // An empty message marks a row that loads. "Absent.Gif" does not exist, yet its message is
    // about the extension, which shows that the extension is judged before the file is looked for.
    const Case cases[] = {
        {"capital extension", "Picture.JPEG", {}, {8, 4}, false},
        {"mixed-case extension", "Mixed.JpG", {}, {6, 3}, false},
        {"relative backslash path", "Images\\Muallim\\01.1.jpeg", {}, {5, 7}, false},
        {"absolute backslash path", QString(here + "Picture.JPEG").replace(u'/', u'\\'), {}, {8, 4}, false},
        {"bmp", "Picture.bmp", {}, {9, 2}, false},
        {"truncated jpeg shows what decoded", "Truncated.jpg", {}, {64, 48}, true},
        {"extension without a decoder, file never opened",
         "Absent.Gif",
         "Unknown picture file extension (.Gif)",
         {},
         false},
        {"no extension", "Images.d\\Absent", "Unknown picture file extension (.)", {}, false},
        {"missing file", "Absent.jpg", notFound.arg(here + "Absent.jpg"), {}, false},
        {"missing folder", "Nowhere\\Absent.jpg", notFound.arg(here + "Nowhere/Absent.jpg"), {}, false},
        {"folder in place of the file",
         "Folder.jpg",
         QStringLiteral("Cannot open file \"%1\". Is a directory").arg(here + "Folder.jpg"),
         {},
         false},
        {"named pipe in place of the file",
         "Pipe.jpeg",
         QStringLiteral("Cannot open file \"%1\". A named pipe (FIFO), not a file").arg(here + "Pipe.jpeg"),
         {},
         false},
        {"link to /dev/zero",
         "Zero.jpeg",
         QStringLiteral("Cannot open file \"%1\". A link to a character device, not a file")
             .arg(here + "Zero.jpeg"),
         {},
         false},
        {"dangling link",
         "Dangling.jpeg",
         QStringLiteral("Cannot open file \"%1\". A link to a file that does not exist")
             .arg(here + "Dangling.jpeg"),
         {},
         false},
        {"text file as jpeg", "Notes.jpeg", jpegError(JERR_NO_SOI), {}, false},
        {"zero-length file", "Empty.jpg", jpegError(JERR_INPUT_EMPTY), {}, false},
        {"header announcing 20000 x 20000",
         "Huge.jpg",
         QStringLiteral(
             "The picture is 20000 x 20000 pixels, more than the 100000000 pixels a picture may have"),
         {},
         false},
        {"text file as bmp",
         "Notes.bmp",
         QStringLiteral("Cannot read picture file \"%1\". It is not a valid BMP picture")
             .arg(here + "Notes.bmp"),
         {},
         false},
    };
    for (const Case& c : cases) {
        // Every case runs on an empty view and on one that shows a picture, as a failed load has
        // to leave either just as it was.
        for (const bool viewHadPicture : {false, true}) {
            QTest::addRow("%s, %s", c.name, viewHadPicture ? "view showing a picture" : "empty view")
                << c.path << c.message << c.size << c.damaged << viewHadPicture;
        }
    }
}

void PictureTest::loadFromFile()
{
    QFETCH(QString, path);
    QFETCH(QString, message);
    QFETCH(QSize, size);
    QFETCH(bool, damaged);
    QFETCH(bool, viewHadPicture);

    PictureView view;
    const QImage before = viewHadPicture ? filled({3, 3}, Qt::magenta) : QImage();
    view.setPicture(before);
    // Counted just before the two loads, so whatever the view and Qt hold open already is on both
    // sides of the comparison.
    const qsizetype descriptors = openFileDescriptors();

    // The file is loaded twice, once directly and once through the view. The first outcome is the
    // reference for the second.
    const Outcome loaded = attempt([&] { return loadPictureFile(path); });
    const Outcome shown = attempt([&] {
        view.loadFromFile(path);
        // loadFromFile() gives nothing to keep, so a blank picture stands for success. Only the
        // kind and message of this outcome are used.
        return LoadedPicture{};
    });

    // Holds for rows that fail as well: no way out of a load may leave the file open.
    QCOMPARE(openFileDescriptors(), descriptors);
    QCOMPARE(shown.message, loaded.message);
    if (message.isEmpty()) {
        // Also guards the uses of the picture below, which need one to be there.
        QVERIFY2(loaded.loaded, qPrintable(loaded.message));
        QCOMPARE(loaded.loaded->image.size(), size);
        // A damaged file is not an error: it loads at full size and the harm shows only in the
        // count of warnings. A sound file must give none.
        QCOMPARE(loaded.loaded->warnings > 0, damaged);
        QVERIFY(view.hasPicture());
        QCOMPARE(view.picture(), loaded.loaded->image);
    } else {
        QCOMPARE(loaded.kind, QStringLiteral("PictureError"));
        QCOMPARE(loaded.message, message);
        QCOMPARE(shown.kind, QStringLiteral("PictureError"));
        // The picture shown before stays in place when a load fails.
        QCOMPARE(view.hasPicture(), viewHadPicture);
        QCOMPARE(view.picture(), before);
    }
}

// Both files have the same path and size and are written moments apart, so a cache going by any of
// these could bring back the red picture.
void PictureTest::replacedFile_showsNewContent()
{
    PictureView view;
    const QString path = QStringLiteral("Page.jpg");
    writeFile(path, jpegOf(filled({8, 8}, Qt::red)));
    view.loadFromFile(path);
    VERIFY_COLOUR(view.picture().pixelColor(4, 4), QColor(Qt::red));

    writeFile(path, jpegOf(filled({8, 8}, Qt::blue)));
    view.loadFromFile(path);
    VERIFY_COLOUR(view.picture().pixelColor(4, 4), QColor(Qt::blue));
}

void PictureTest::builtInPicture_loadsThroughQt()
{
    PictureView view;
    // A path on disk serves here as well as a resource path would, so the test needs no resource
    // file of its own.
    view.setBuiltInPicture(m_dir.filePath(QStringLiteral("Picture.JPEG")));
    QCOMPARE(view.picture().size(), QSize(8, 4));
    const QImage before = view.picture();

    const QString missing = QStringLiteral(":/assets/absent.jpg");
    const Outcome outcome = attempt([&] { return loadBuiltInPicture(missing); });
    QCOMPARE(outcome.kind, QStringLiteral("PictureError"));
    QVERIFY2(outcome.message.startsWith("Cannot open built-in picture \":/assets/absent.jpg\"."),
             qPrintable(outcome.message));
    // A missing picture is reported at once by the call, unlike one that cannot be decoded, which
    // is found out later and leaves its view empty.
    QVERIFY_THROWS_EXCEPTION(Error, view.setBuiltInPicture(missing));
    QCOMPARE(view.picture(), before);
}

// Rows without the worker come first: once started, it takes every picture made later.
void PictureTest::builtInPicture_isDecodedOnNeedOrAhead_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("ahead");
    QTest::newRow("on need") << "Picture.JPEG" << false;
    QTest::newRow("on need, undecodable") << "Notes.jpeg" << false;
    QTest::newRow("ahead, on the worker") << "Picture.bmp" << true;
    QTest::newRow("ahead, a JPEG cut short") << "Truncated.jpg" << true;
    QTest::newRow("ahead, undecodable") << "Notes.bmp" << true;
}

void PictureTest::builtInPicture_isDecodedOnNeedOrAhead()
{
    QFETCH(QString, file);
    QFETCH(bool, ahead);
    const QString path = m_dir.filePath(file);
    // Decoded here and now, as the reference for both deferred ways, including whether decoding
    // fails and with which message.
    const Outcome direct = attempt([&] { return loadBuiltInPicture(path); });
    if (ahead)
        decodeDeferredPicturesAhead();
    std::vector<std::unique_ptr<PictureView>> views;
    // All eight are set before the first is read, so with the worker running some may be done,
    // under way or still waiting when they are asked for. The result must be the same in each
    // case.
    for (int i = 0; i < 8; ++i) {
        views.push_back(std::make_unique<PictureView>());
        views.back()->setBuiltInPicture(path);
    }
    for (const auto& view : views) {
        // A picture that cannot be decoded leaves its view empty, with the reason in the log.
        if (!direct.loaded)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QRegularExpression::escape(direct.message)));
        // This is the first question put to the view and may be what makes it decode, so the
        // warning has to be announced before it. Qt Test fails if an announced message does not
        // come, so every view must log its own reason.
        QCOMPARE(view->hasPicture(), direct.loaded.has_value());
        if (direct.loaded)
            QCOMPARE(view->picture(), direct.loaded->image);
    }
}

void PictureTest::decodeJpeg_showsRightColours_data()
{
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<int>("components");
    QTest::addColumn<QList<int>>("left");
    QTest::addColumn<QList<int>>("right");
    QTest::addColumn<QColor>("leftColour");
    QTest::addColumn<QColor>("rightColour");

    const QList<int> darkRed{0, 255, 255, 128}; // CMYK ink: full magenta and yellow, half black
    // A channel is (255 - ink) * (255 - black) / 255. Dark red gives 255 * 127 / 255 = 127 for red
    // and 0 for the others; sky blue gives 0, 127 and 255. The three CMYK rows share these colours
    // because they differ only in how the file stores them.
    const QList<int> skyBlue{255, 128, 0, 0};
    QTest::newRow("baseline") << Encoding::Baseline << 3 << QList<int>{200, 40, 90}
                              << QList<int>{20, 160, 230} << QColor(200, 40, 90) << QColor(20, 160, 230);
    QTest::newRow("progressive") << Encoding::Progressive << 3 << QList<int>{200, 40, 90}
                                 << QList<int>{20, 160, 230} << QColor(200, 40, 90) << QColor(20, 160, 230);
    // One component per pixel, which has to come out as equal red, green and blue.
    QTest::newRow("greyscale") << Encoding::Baseline << 1 << QList<int>{60} << QList<int>{200}
                               << QColor(60, 60, 60) << QColor(200, 200, 200);
    QTest::newRow("progressive greyscale") << Encoding::Progressive << 1 << QList<int>{60} << QList<int>{200}
                                           << QColor(60, 60, 60) << QColor(200, 200, 200);
    QTest::newRow("cmyk, Adobe") << Encoding::CmykAdobe << 4 << darkRed << skyBlue << QColor(127, 0, 0)
                                 << QColor(0, 127, 255);
    QTest::newRow("cmyk, no Adobe marker")
        << Encoding::CmykPlain << 4 << darkRed << skyBlue << QColor(127, 0, 0) << QColor(0, 127, 255);
    QTest::newRow("ycck") << Encoding::Ycck << 4 << darkRed << skyBlue << QColor(127, 0, 0)
                          << QColor(0, 127, 255);
}

void PictureTest::decodeJpeg_showsRightColours()
{
    QFETCH(Encoding, encoding);
    QFETCH(int, components);
    QFETCH(QList<int>, left);
    QFETCH(QList<int>, right);
    QFETCH(QColor, leftColour);
    QFETCH(QColor, rightColour);

    // An odd width pads the picture's rows, and the split falls on a 16-pixel block boundary.
    RawPicture raw{21, 32, components, {}};
    for (int y = 0; y < raw.height; ++y) {
        for (int x = 0; x < raw.width; ++x) {
            // Columns 0 to 15 take the left colour and 16 to 20 the right one, one byte per
            // component.
            for (const int sample : x < 16 ? left : right)
                raw.samples.append(char(sample));
        }
    }
    const LoadedPicture decoded = decodeJpeg(writeJpeg(raw, encoding));
    QCOMPARE(decoded.image.size(), QSize(21, 32));
    QCOMPARE(decoded.warnings, 0);
    // One row near the top and one near the bottom, so a slip in the row length would show as a
    // shift further down. Columns 4 and 19 keep away from the edge at 16.
    for (const int y : {2, 29}) {
        VERIFY_COLOUR(decoded.image.pixelColor(4, y), leftColour);
        VERIFY_COLOUR(decoded.image.pixelColor(19, y), rightColour);
    }
}

void PictureTest::view_stretchesOverWholeArea()
{
    Backdrop backdrop;
    backdrop.resize(20, 20);
    PictureView view(&backdrop);
    view.setGeometry(5, 5, 10, 10);

    // An empty view paints nothing, so the backdrop shows through everywhere.
    QImage shot(20, 20, QImage::Format_RGB32);
    backdrop.render(&shot);
    QCOMPARE(shot, filled({20, 20}, Qt::green));

    // Two pixels by one over a 10 x 10 view: the shape is not kept, and each pixel covers a half 5
    // columns wide.
    QImage halves(2, 1, QImage::Format_RGB32);
    halves.setPixel(0, 0, qRgb(255, 0, 0));
    halves.setPixel(1, 0, qRgb(0, 0, 255));
    view.setPicture(halves);
    backdrop.render(&shot);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool inside = QRect(5, 5, 10, 10).contains(x, y);
            // Both sides are booleans: inside the view green is the failure, outside it anything
            // else is. QRect(5, 5, 10, 10) takes in 5 to 14 in both directions.
            QVERIFY2((shot.pixelColor(x, y) == Qt::green) != inside,
                     qPrintable(QStringLiteral("at %1, %2").arg(x).arg(y)));
        }
        if (y >= 5 && y < 15) {
            // Only the outermost columns are compared, since scaling may blend the two colours
            // where they meet.
            VERIFY_COLOUR(shot.pixelColor(5, y), QColor(Qt::red));
            VERIFY_COLOUR(shot.pixelColor(14, y), QColor(Qt::blue));
        }
    }
}

void PictureTest::view_followsSizeAndPictureChanges()
{
    PictureView view;
    view.resize(10, 10);
    view.setPicture(filled({4, 4}, Qt::red));
    QImage shot(30, 20, QImage::Format_RGB32);
    shot.fill(Qt::green);
    view.render(&shot); // leaves a scaled copy at 10 x 10, which must not be reused

    view.resize(30, 20);
    view.render(&shot);
    // This corner lies outside the old 10 x 10 area, so it turns red only if the picture was
    // scaled again.
    VERIFY_COLOUR(shot.pixelColor(29, 19), QColor(Qt::red));

    // The same size as the picture before it, so the view cannot tell by size alone that its
    // scaled copy is out of date.
    view.setPicture(filled({4, 4}, Qt::blue));
    view.render(&shot);
    VERIFY_COLOUR(shot.pixelColor(0, 0), QColor(Qt::blue));
    VERIFY_COLOUR(shot.pixelColor(29, 19), QColor(Qt::blue));

    view.clear();
    QVERIFY(!view.hasPicture());
    shot.fill(Qt::green);
    // Leaves out the window background, which render() would otherwise paint over the green and so
    // hide whether the cleared view drew anything.
    view.render(&shot, {}, {}, QWidget::DrawChildren);
    QCOMPARE(shot, filled({30, 20}, Qt::green));
}

void PictureTest::view_letsMouseReachParent()
{
    ClickRecorder parent;
    parent.resize(40, 40);
    PictureView view(&parent);
    view.setGeometry(0, 0, 40, 40);
    view.setPicture(filled({4, 4}, Qt::red));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    // The click is aimed at the view, and the parent behind it has to be the one that counts it.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(parent.presses, 1);
    QCOMPARE(view.focusPolicy(), Qt::NoFocus);
}

void PictureTest::view_showsWhatIsBehindOnceNotOpaque_data()
{
    QTest::addColumn<QImage>("picture");
    QImage clear(4, 4, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    QTest::newRow("emptied") << QImage();
    QTest::newRow("see-through picture") << clear;
}

// An opaque picture spares painting what is behind the view; a later picture must not.
void PictureTest::view_showsWhatIsBehindOnceNotOpaque()
{
    QFETCH(QImage, picture);
    Backdrop backdrop;
    backdrop.resize(20, 20);
    PictureView view(&backdrop);
    view.setGeometry(5, 5, 10, 10);
    backdrop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&backdrop));

    view.setPicture(filled({4, 4}, Qt::red));
    // An exact comparison is possible here because the picture never went through JPEG.
    QCOMPARE(backdrop.grab().toImage().pixelColor(10, 10), QColor(Qt::red));
    view.setPicture(picture);
    // QImage compares unequal when the formats differ, and a grab may come in another one than
    // filled() makes.
    const QImage shot = backdrop.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The whole area is compared, so no trace of the red picture may remain inside the view.
    QCOMPARE(shot, filled({20, 20}, Qt::green));
}

QTEST_MAIN(PictureTest)
#include "test_picture.moc"
