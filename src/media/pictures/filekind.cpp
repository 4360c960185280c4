// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filekind.h"

#include <QString>

namespace saboq {

namespace {

// Tells a file's kind from its leading bytes and puts that kind into words, in Uzbek or English.
// fileKindOf tries fixed signatures through startsWith; only when none fits does it ask
// looksLikeText whether the bytes are text, and then whether that text is HTML. notJpegUz and
// notJpeg run this test and set the phrase from the matching name function into a sentence.
// Nothing is kept between calls, and the bytes are only viewed, so they must stay valid during the
// call.
bool startsWith(QByteArrayView head, QByteArrayView magic, qsizetype at = 0)
{
    // The size test comes first because sliced requires the range to lie inside the view. "WEBP"
    // at 8, for instance, needs 12 bytes; a shorter head just does not match.
    return head.size() >= at + magic.size() && head.sliced(at, magic.size()) == magic;
}

// Printable text in ASCII or UTF-8 (a character cut at the end of the head still counts).
bool looksLikeText(QByteArrayView head)
{
    for (qsizetype i = 0; i < head.size();) {
        const auto c = static_cast<unsigned char>(head[i]);
        if (c == '\t' || c == '\n' || c == '\r' || c == '\f' || (c >= 0x20 && c < 0x7F)) {
            ++i;
            continue;
        }
        // How many continuation bytes the lead byte calls for: 0xC3 gives 1, 0xE2 gives 2, 0xF0
        // gives 3. NUL, other control bytes and stray continuation bytes give -1. Bytes above 0xF4
        // get 2 here, so the next test must refuse them by value.
        const int follow = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
        if (follow < 0 || c > 0xF4)
            return false;
        for (int k = 1; k <= follow; ++k) {
            if (i + k >= head.size())
                return true;
            // A continuation byte has 10 as its top two bits, so 0xA9 passes and a plain letter
            // does not.
            if ((static_cast<unsigned char>(head[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += follow + 1;
    }
    return true;
}

} // namespace

// The first match wins. Signatures go before the text test because several of them, such as "%PDF"
// and "GIF89a", are printable and would otherwise pass as text.
FileKind fileKindOf(QByteArrayView head)
{
    // Must be settled here: looksLikeText accepts an empty view, so an empty file would come out
    // as Text.
    if (head.isEmpty())
        return FileKind::Empty;
    if (startsWith(head, "\xFF\xD8\xFF"))
        return FileKind::Jpeg;
    if (startsWith(head, "\x89PNG\r\n\x1A\n"))
        return FileKind::Png;
    // Two letters are weak evidence, so a text shorter than 14 bytes that happens to start with
    // "BM" goes on to the text test.
    if (startsWith(head, "BM") && head.size() >= 14)
        return FileKind::Bmp;
    if (startsWith(head, "GIF87a") || startsWith(head, "GIF89a"))
        return FileKind::Gif;
    // The length is given because a view made from a plain literal ends at its first NUL, which
    // would drop the last byte of the first signature and leave only "MM" of the second.
    if (startsWith(head, QByteArrayView("II*\0", 4)) || startsWith(head, QByteArrayView("MM\0*", 4)))
        return FileKind::Tiff;
    // RIFF is a container shared by several formats; the four letters at offset 8, after the size
    // field, tell them apart.
    if (startsWith(head, "RIFF") && startsWith(head, "WEBP", 8))
        return FileKind::WebP;
    if (startsWith(head, "RIFF") && startsWith(head, "WAVE", 8))
        return FileKind::Wav;
    if (startsWith(head, "ftyp", 4) && (startsWith(head, "heic", 8) || startsWith(head, "heix", 8) ||
                                        startsWith(head, "mif1", 8) || startsWith(head, "avif", 8)))
        return FileKind::Heif;
    if (startsWith(head, "%PDF"))
        return FileKind::Pdf;
    // Formats packed as ZIP, such as .docx, are reported as Zip too.
    if (startsWith(head, "PK\x03\x04"))
        return FileKind::Zip;
    // Either an ID3 tag or a bare frame, whose first eleven bits are all set. 0xFF 0xFB passes, as
    // 0xFB & 0xE0 is 0xE0; a JPEG's 0xFF 0xD8 would not, as that gives 0xC0.
    if (startsWith(head, "ID3") || (head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0xFF &&
                                    (static_cast<unsigned char>(head[1]) & 0xE0) == 0xE0))
        return FileKind::Mp3;
    if (startsWith(head, "OggS"))
        return FileKind::Ogg;
    if (startsWith(head, "fLaC"))
        return FileKind::Flac;
    // A head holding nothing but a byte order mark leaves an empty view here and ends as Text.
    QByteArrayView text = head;
    if (startsWith(text, "\xEF\xBB\xBF"))
        text = text.sliced(3);
    if (looksLikeText(text)) {
        // Trimming and lower case let "\n<!DOCTYPE HTML>" match below. A character cut at byte 512
        // does no harm, since the comparisons are with ASCII only.
        const QString start =
            QString::fromUtf8(text.first(std::min<qsizetype>(text.size(), 512))).trimmed().toLower();
        // The last alternative catches pages that open with a comment or an XML declaration before
        // their html tag. Prose that merely mentions "<html" does not begin with '<' and stays
        // Text.
        if (start.startsWith(u"<!doctype html") || start.startsWith(u"<html") ||
            (start.startsWith(u'<') && start.contains(u"<html")))
            return FileKind::Html;
        return FileKind::Text;
    }
    return FileKind::Other;
}

// The phrases have to read well after "bu" in notJpegUz.
QString fileKindNameUz(FileKind kind)
{
    switch (kind) {
    case FileKind::Jpeg:
        return QStringLiteral("JPEG rasm");
    case FileKind::Png:
        return QStringLiteral("PNG rasm");
    case FileKind::Bmp:
        return QStringLiteral("BMP rasm");
    case FileKind::Gif:
        return QStringLiteral("GIF rasm");
    case FileKind::Tiff:
        return QStringLiteral("TIFF rasm");
    case FileKind::WebP:
        return QStringLiteral("WebP rasm");
    case FileKind::Heif:
        return QStringLiteral("HEIC rasm");
    case FileKind::Pdf:
        return QStringLiteral("PDF hujjat");
    case FileKind::Zip:
        return QStringLiteral("ZIP arxiv");
    case FileKind::Mp3:
        return QStringLiteral("MP3 ovoz");
    case FileKind::Wav:
        return QStringLiteral("WAV ovoz");
    case FileKind::Ogg:
        return QStringLiteral("OGG ovoz");
    case FileKind::Flac:
        return QStringLiteral("FLAC ovoz");
    case FileKind::Html:
        return QStringLiteral("HTML hujjat");
    case FileKind::Text:
        return QStringLiteral("matn fayli");
    case FileKind::Empty:
        return QStringLiteral("bo'sh fayl");
    // Leaves the switch for the final return, which also serves a value outside the enumeration.
    case FileKind::Other:
        break;
    }
    return QStringLiteral("noma'lum turdagi fayl");
}

// Each phrase carries its own article, because notJpeg puts it straight after "it is".
QString fileKindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Jpeg:
        return QStringLiteral("a JPEG picture");
    case FileKind::Png:
        return QStringLiteral("a PNG picture");
    case FileKind::Bmp:
        return QStringLiteral("a BMP picture");
    case FileKind::Gif:
        return QStringLiteral("a GIF picture");
    case FileKind::Tiff:
        return QStringLiteral("a TIFF picture");
    case FileKind::WebP:
        return QStringLiteral("a WebP picture");
    case FileKind::Heif:
        return QStringLiteral("a HEIC picture");
    case FileKind::Pdf:
        return QStringLiteral("a PDF document");
    case FileKind::Zip:
        return QStringLiteral("a ZIP archive");
    case FileKind::Mp3:
        return QStringLiteral("an MP3 sound");
    case FileKind::Wav:
        return QStringLiteral("a WAV sound");
    case FileKind::Ogg:
        return QStringLiteral("an OGG sound");
    case FileKind::Flac:
        return QStringLiteral("a FLAC sound");
    case FileKind::Html:
        return QStringLiteral("an HTML document");
    case FileKind::Text:
        return QStringLiteral("a text file");
    case FileKind::Empty:
        return QStringLiteral("an empty file");
    case FileKind::Other:
        break;
    }
    return QStringLiteral("a file of unknown kind");
}

// Only the opening bytes count, so a JPEG damaged further on still gives the empty string.
QString notJpegUz(QByteArrayView head)
{
    const FileKind kind = fileKindOf(head);
    return kind == FileKind::Jpeg ? QString() : QStringLiteral("JPEG emas: bu %1").arg(fileKindNameUz(kind));
}

QString notJpeg(QByteArrayView head)
{
    const FileKind kind = fileKindOf(head);
    return kind == FileKind::Jpeg ? QString()
                                  : QStringLiteral("not a JPEG: it is %1").arg(fileKindName(kind));
}

} // namespace saboq
