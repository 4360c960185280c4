// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/pictures/filekind.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

using namespace saboq;

class TestFileKind final : public QObject
{
    Q_OBJECT

private slots:
    void firstBytes_tellTheKind_data();
    void firstBytes_tellTheKind();
};

namespace {

// Uses Qt's own encoders, so these rows test real headers. If Qt cannot write a format the result
// is empty, and the row then fails by reporting an empty file.
QByteArray encoded(const char* format)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

// Each row holds the first bytes of a file and the messages in both languages. Two empty messages
// mean that the bytes are accepted as a JPEG.
void TestFileKind::firstBytes_tellTheKind_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QString>("notJpegUz"); // empty: a JPEG
    QTest::addColumn<QString>("notJpeg");
    QTest::newRow("JPEG") << encoded("JPEG") << ""
                          << "";
    QTest::newRow("PNG") << encoded("PNG") << "JPEG emas: bu PNG rasm"
                         << "not a JPEG: it is a PNG picture";
    QTest::newRow("BMP") << encoded("BMP") << "JPEG emas: bu BMP rasm"
                         << "not a JPEG: it is a BMP picture";
    QTest::newRow("GIF") << QByteArray("GIF89a\x08\x00\x08\x00") << "JPEG emas: bu GIF rasm"
                         << "not a JPEG: it is a GIF picture";
    // The length is given because the literal contains zero bytes, where QByteArray would
    // otherwise stop: 4 + 4 + 8 = 16.
    QTest::newRow("WebP") << QByteArray("RIFF\x10\x00\x00\x00WEBPVP8 ", 16) << "JPEG emas: bu WebP rasm"
                          << "not a JPEG: it is a WebP picture";
    // The literal is split because the "f" of "ftyp" is a hex digit and would be read as part of
    // the escape \x18.
    QTest::newRow("HEIC from a phone") << QByteArray("\x00\x00\x00\x18"
                                                     "ftypheic",
                                                     12)
                                       << "JPEG emas: bu HEIC rasm"
                                       << "not a JPEG: it is a HEIC picture";
    QTest::newRow("PDF") << QByteArray("%PDF-1.4\n") << "JPEG emas: bu PDF hujjat"
                         << "not a JPEG: it is a PDF document";
    QTest::newRow("MP3") << QByteArray("ID3\x04\x00") << "JPEG emas: bu MP3 ovoz"
                         << "not a JPEG: it is an MP3 sound";
    QTest::newRow("plain text") << QByteArray("04.1 sahifa\n") << "JPEG emas: bu matn fayli"
                                << "not a JPEG: it is a text file";
    // 0xD8 opens a two-byte letter whose second byte is cut off. The head may end anywhere, so an
    // unfinished last letter still counts as text.
    QTest::newRow("UTF-8 text cut mid-letter") << QByteArray("sahifa \xD8") << "JPEG emas: bu matn fayli"
                                               << "not a JPEG: it is a text file";
    // The leading newline must not hide the markup, and HTML has to be recognised before plain
    // text, which it also is.
    QTest::newRow("HTML") << QByteArray("\n<!DOCTYPE html><html>") << "JPEG emas: bu HTML hujjat"
                          << "not a JPEG: it is an HTML document";
    QTest::newRow("empty") << QByteArray() << "JPEG emas: bu bo'sh fayl"
                           << "not a JPEG: it is an empty file";
    // Not empty, yet without any signature, and zero bytes do not pass for text.
    QTest::newRow("zeros") << QByteArray(64, '\0') << "JPEG emas: bu noma'lum turdagi fayl"
                           << "not a JPEG: it is a file of unknown kind";
}

void TestFileKind::firstBytes_tellTheKind()
{
    QFETCH(QByteArray, head);
    QFETCH(QString, notJpegUz);
    QFETCH(QString, notJpeg);
    QCOMPARE(saboq::notJpegUz(head), notJpegUz);
    QCOMPARE(saboq::notJpeg(head), notJpeg);
}

QTEST_MAIN(TestFileKind)
#include "test_filekind.moc"
