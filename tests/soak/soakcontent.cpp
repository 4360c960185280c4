// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "soakcontent.h"

#include "courses/primer/primerscreen.h"
#include "documenttables/documentpaths.h"
#include "jpegwriter.h"
#include "primerdata/hotspottable.h"
#include "primerdata/pagecatalogue.h"
#include "testprogram.h"

#include <QBuffer>
#include <QImage>
#include <QSet>
#include <cstdio>
#include <jpeglib.h>
// After jpeglib.h: the message codes of the decoder's fatal errors.
#include <jerror.h>
#include <random>
#include <unistd.h>

namespace saboq::test {

namespace {

// Fills a content folder with the pictures, clips and documents named by the program's own tables,
// then damages a fixed few of them and notes which message each damaged picture or clip should
// bring. The constructor puts all the good files in place first and calls spoil last, since
// placing a good file afterwards would undo the damage. Pictures and clips are links to one source
// file each, which keeps the folder small but means that a linked file must be removed, not
// overwritten. heal puts a good picture back and drops its message; a later call of spoil damages
// it again.
enum class Damage
{
    Missing,
    Folder,    // a folder where the file should be
    Garbage,   // bytes that are not what the name says
    Empty,     // a file of no bytes
    Truncated, // the first part of a good file only
};

// The path is spelled as the program's tables spell it, with backslashes, because it is compared
// with their entries and serves as the key of the messages; nativePath turns it into a real path.
struct Planted
{
    const char* path;
    Damage damage;
};

// The constructor stops the run if an entry is not among the paths it collected. Damage to a
// document is listed with the rest but gets no expected message.
constexpr Planted kPlanted[] = {
    {"Images\\Muallim\\04.1.jpeg", Damage::Missing},
    {"Images\\Muallim\\06.3.jpeg", Damage::Garbage},
    {"Images\\Muallim\\07.2.jpeg", Damage::Empty},
    {"Images\\Muallim\\09.2.jpeg", Damage::Truncated}, // decodes in part: shown, and no box
    {"Images\\Muallim\\12.4.jpeg", Damage::Folder},
    {"Muallim(sound)\\01.1\\01.05.mp3", Damage::Missing},
    {"Muallim(sound)\\05.2\\05.2.03.mp3", Damage::Garbage},
    {"Muallim(sound)\\08.1\\08.1.06.mp3", Damage::Missing}, // also played by the review page 08.3
    {"Muallim(sound)\\10.1\\10.1.02.mp3", Damage::Empty},
    {"Muallim(sound)\\13.3\\13.3.04.mp3", Damage::Folder},
    {"Muallim(sound)\\17.3\\17.3.02.mp3", Damage::Missing}, // a loudspeaker's
    {"HTML\\Tajwid\\07.Qir. & Tajw. ilmi.htm", Damage::Missing},
    {"HTML\\Mabda-ul-qiroat1\\30.htm", Damage::Garbage},
    {"HTML\\Mabda-ul-qiroat1\\52.htm", Damage::Missing},
};

const char* damageName(Damage damage)
{
    switch (damage) {
    case Damage::Missing:
        return "missing";
    case Damage::Folder:
        return "a folder";
    case Damage::Garbage:
        return "garbage";
    case Damage::Empty:
        return "empty";
    case Damage::Truncated:
        return "cut short";
    }
    return "";
}

// Opening truncates whatever has this name, so a hard link has to be removed before the call. A
// failure ends the run, as a half-filled folder would make later results meaningless.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A hard link costs no copy; a copy where the file system has none.
void linkOrCopy(const QString& from, const QString& to)
{
    QDir().mkpath(QFileInfo(to).path());
    // Neither link() nor QFile::copy replaces an existing file, so an old one has to go first.
    QFile::remove(to);
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0 &&
        !QFile::copy(from, to))
        qFatal("cannot put %s", qPrintable(to));
}

// A small page: a quarter of the page panel's design size.
QImage pagePicture()
{
    QImage image(215, 135, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x, y, 255 - x));
    }
    return image;
}

// Noise leaves most of the file to the scan data, so a cut lands there and not in the header.
QImage noisePicture()
{
    QImage image(215, 135, QImage::Format_RGB32);
    // The fixed seed gives the same noise, and so the same cut file, in each run.
    std::mt19937 noise(1);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, noise() | 0xFF000000u);
    }
    return image;
}

// The path is escaped because names may hold characters with a meaning in HTML, such as the & in
// "07.Qir. & Tajw. ilmi.htm".
QByteArray document(const QString& contentPath)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" +
           contentPath.toHtmlEscaped().toUtf8() +
           "</title></head><body><h1 dir=\"rtl\" lang=\"ar\">بِسْمِ اللَّهِ</h1><p>" +
           contentPath.toHtmlEscaped().toUtf8() + "</p></body></html>";
}

QByteArray garbage()
{
    QByteArray bytes(4096, Qt::Uninitialized);
    std::mt19937 noise(2);
    for (char& c : bytes)
        c = char(noise());
    bytes[0] = 'G'; // neither the JPEG nor an mp3 frame's first byte
    return bytes;
}

// The sources of the links, in the content folder's root.
const QString kClip = QStringLiteral("soak-clip.mp3");
const QString kPage = QStringLiteral("soak-page.jpeg");

// Several hotspots may play one clip, so a set merges the repeats. Its order can differ from run
// to run, hence the sorting.
QStringList allClipPaths()
{
    const auto table = HotspotTable::readEmbedded();
    if (!table.ok())
        qFatal("the built-in hotspot table does not load: %s", qPrintable(table.error));
    QSet<QString> paths{TForm3::kPresetClip};
    for (const Hotspot& h : table.table.hotspots())
        paths.insert(PageCatalogue::clipPath(h.clip));
    QStringList sorted(paths.begin(), paths.end());
    sorted.sort();
    return sorted;
}

} // namespace

SoakContent::SoakContent(ContentFolder& folder) : m_folder(folder)
{
    const QString clip = folder.nativePath(kClip);
    const QString page = folder.nativePath(kPage);
    folder.put(kClip, "audio/tone440.mp3");
    folder.put("Basm.mp3", "audio/tone880.mp3");
    writeFile(page, jpegBytes(pagePicture(), 75));

    QStringList pictures;
    for (const PageRecord& r : PageCatalogue::pages())
        pictures << r.picturePath;
    const QStringList clips = allClipPaths();
    // Counts distinct paths, the preset clip among them. A change to the hotspot table that alters
    // the number stops the run here until the figure is brought up to date.
    if (clips.size() != 1463)
        qFatal("the hotspots play %lld clips, not 1,463", qlonglong(clips.size()));
    QStringList documents;
    // Holds pointers to the two tables, so neither is copied; this needs both functions to return
    // references.
    for (const auto* table : {&tajwidDocuments(), &readingDocuments()}) {
        for (const CourseDocument& d : *table)
            documents << d.document;
    }

    for (const QString& p : pictures)
        linkOrCopy(page, folder.nativePath(p));
    for (const QString& p : clips)
        linkOrCopy(clip, folder.nativePath(p));
    for (const QString& p : documents)
        writeFile(folder.nativePath(p), document(p));

    for (const Planted& planted : kPlanted) {
        const QString path = QString::fromUtf8(planted.path);
        if (!pictures.contains(path) && !clips.contains(path) && !documents.contains(path))
            qFatal("the program never asks for %s", planted.path);
        m_planted << QStringLiteral("%1: %2").arg(path, QLatin1String(damageName(planted.damage)));
    }
    spoil();
}

// Can be called again: it clears each planted path before damaging it, and inserting a message
// replaces the one already stored under that path.
void SoakContent::spoil()
{
    for (const Planted& planted : kPlanted) {
        const QString path = QString::fromUtf8(planted.path);
        const QString native = m_folder.nativePath(path);
        // A path that is neither is a document's: it is damaged all the same, but the message made
        // for it below is not stored.
        const bool isPicture = path.startsWith(u"Images\\"), isClip = path.endsWith(u".mp3");
        // Removes only this name of a linked file. Writing through the link instead would change
        // the source and, with it, all the other pictures or clips.
        QFile::remove(native);
        // QFile::remove does not delete a folder, such as one made by an earlier call.
        QDir(native).removeRecursively();
        // The service's texts of open errors, which name the file.
        const auto clipText = [&native](const char* text) { return QString::fromLatin1(text).arg(native); };
        QString message;
        switch (planted.damage) {
        // The file is already gone by now, so only the message is left to set.
        case Damage::Missing:
            message = isPicture
                          ? QStringLiteral("Cannot open file \"%1\". No such file or directory.").arg(native)
                          : clipText("The sound file \"%1\" was not found.");
            break;
        case Damage::Folder:
            QDir().mkpath(native);
            message = isPicture ? QStringLiteral("Cannot open file \"%1\". Is a directory.").arg(native)
                                : clipText("The sound file \"%1\" cannot be read: a folder, not a file.");
            break;
        case Damage::Garbage:
            writeFile(native, garbage());
            // The bytes do not begin with a JPEG's start marker, which libjpeg reports with this
            // code; an empty file has a code of its own.
            message = isPicture ? QStringLiteral("JPEG error #%1.").arg(JERR_NO_SOI)
                                : clipText("The file \"%1\" is not an MP3 sound file, or it is damaged.");
            break;
        case Damage::Empty:
            writeFile(native, {});
            message = isPicture ? QStringLiteral("JPEG error #%1.").arg(JERR_INPUT_EMPTY)
                                : clipText("The file \"%1\" is not an MP3 sound file, or it is damaged.");
            break;
        case Damage::Truncated: {
            const QByteArray whole = jpegBytes(noisePicture(), 90);
            // Multiplies before dividing, as 3 / 5 alone would be 0 in whole numbers: of 10000
            // bytes, 6000 stay. The message stays empty, which stands for a picture that brings no
            // box.
            writeFile(native, whole.left(whole.size() * 3 / 5));
            break;
        }
        }
        if (isPicture)
            m_pictureMessages.insert(path, message);
        else if (isClip)
            m_clipMessages.insert(path, message);
    }
}

// Works for whichever damage was planted: a folder is removed here, a file by linkOrCopy, and a
// missing one needs neither. It is meant for pictures, since it links the page picture and clears
// only a picture's message.
void SoakContent::heal(const QString& picturePath)
{
    const QString native = m_folder.nativePath(picturePath);
    QDir(native).removeRecursively();
    linkOrCopy(m_folder.nativePath(kPage), native);
    m_pictureMessages.remove(picturePath);
}

QString SoakContent::documentAddress(const QString& documentPath) const
{
    return m_folder.nativePath(documentPath);
}

// Only composes the path inside the content folder; no file is created by the call.
QString SoakContent::executablePath() const
{
    return m_folder.nativePath("Saboq");
}

} // namespace saboq::test
