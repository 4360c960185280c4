// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagecatalogue.h"

#include <array>

namespace saboq {

namespace {

// Indexed by lesson - 1, in page order. A list that is too long does not compile, but one that is
// too short does, and its last pages would get a count of 0.
constexpr std::array<int, PageCatalogue::kLessonCount> kHotspotCounts = {
    9,  21, 18,                                                     // 01
    24, 23, 18, 21, 26, 24, 23, 30, 26, 23, 21, 25, 20, 29, 18, 23, // 02-05
    28, 18, 27, 23, 25, 29, 27, 22, 39, 48, 45, 36, 44, 27, 25, 23, // 06-09
    21, 42, 30, 30, 31, 15, 65, 49, 29, 18, 27, 29, 26, 21, 20, 17, // 10-13
    24, 18, 21, 8,  18, 16, 24, 20,                                 // 14-15
    29, 14, 13,                                                     // 16
};

QString pageIdOfLesson(int lesson)
{
    // Unit 1 has three pages (lessons 1 to 3), units 2 to 15 have four each (4 to 59) and unit 16
    // has three (60 to 62). Lesson 34 gives unit 2 + 30 / 4 = 9 and page 30 % 4 + 1 = 3, so
    // "09.3".
    int unit = 1, page = lesson;
    if (lesson >= 60) {
        unit = 16;
        page = lesson - 59;
    } else if (lesson >= 4) {
        unit = 2 + (lesson - 4) / 4;
        page = (lesson - 4) % 4 + 1;
    }
    // Two digits, a dot and one digit: soundFolder and isClipId cut ids apart by these fixed
    // positions.
    return QStringLiteral("%1.%2").arg(unit, 2, 10, QLatin1Char('0')).arg(page);
}

QList<PageRecord> makePages()
{
    QList<PageRecord> pages;
    for (int lesson = 1; lesson <= PageCatalogue::kLessonCount; ++lesson) {
        PageRecord r;
        r.lesson = lesson;
        r.pageId = pageIdOfLesson(lesson);
        r.picturePath = QStringLiteral("Images\\Muallim\\%1.jpeg").arg(r.pageId);
        r.panelName = QStringLiteral("Panel%1").arg(lesson + 2);
        // Lesson 1 has Image3 and lesson 2 has Image5, so Image4 belongs to no page.
        r.viewName = QStringLiteral("Image%1").arg(lesson == 1 ? 3 : lesson + 3);
        r.hotspotCount = kHotspotCounts[lesson - 1];
        pages.append(r);
    }
    return pages;
}

// ASCII digits only; QChar::isDigit would also accept the digits of other scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

const QList<PageRecord>& PageCatalogue::pages()
{
    // Built on the first call and not changed afterwards, so the references and pointers handed
    // out by pageOfLesson and findPage stay valid.
    static const QList<PageRecord> pages = makePages();
    return pages;
}

const PageRecord& PageCatalogue::pageOfLesson(int lesson)
{
    // Checked in debug builds only; callers have to keep to the range themselves.
    Q_ASSERT(lesson >= 1 && lesson <= kLessonCount);
    return pages().at(lesson - 1);
}

const PageRecord* PageCatalogue::findPage(QStringView pageId)
{
    for (const PageRecord& r : pages()) {
        if (r.pageId == pageId)
            return &r;
    }
    return nullptr;
}

QString PageCatalogue::soundFolder(QStringView pageId)
{
    const PageRecord* page = findPage(pageId);
    if (page == nullptr || pageId == u"08.3" || pageId == u"08.4")
        return {};
    // The id was found in the catalogue, so its first two characters are digits. Folder numbers
    // run one ahead from unit 9 on: "09.1" gives "10.1" and "16.3" gives "17.3", and no folder is
    // numbered 09.
    const int unit = pageId.left(2).toInt();
    if (unit <= 8)
        return pageId.toString();
    return QStringLiteral("%1.%2").arg(unit + 1, 2, 10, QLatin1Char('0')).arg(pageId.back());
}

const QList<QString>& PageCatalogue::soundFolders()
{
    static const QList<QString> folders = [] {
        QList<QString> list;
        for (const PageRecord& r : pages()) {
            const QString folder = soundFolder(r.pageId);
            if (!folder.isEmpty())
                list.append(folder);
        }
        return list;
    }();
    return folders;
}

bool PageCatalogue::isSoundFolder(QStringView folder)
{
    return soundFolders().contains(folder);
}

QString PageCatalogue::clipId(QStringView folder, int number)
{
    // Nothing is checked here: a number above 99 gives three digits, which isClipId refuses.
    return QStringLiteral("%1/%2").arg(folder).arg(number, 2, 10, QLatin1Char('0'));
}

bool PageCatalogue::isClipId(QStringView clipId)
{
    // The length is tested first, which makes the fixed positions after it valid. Numbers 01 to 99
    // pass, whether or not the folder has such a clip.
    return clipId.size() == 7 && clipId[4] == QLatin1Char('/') && isSoundFolder(clipId.left(4)) &&
           isDigit(clipId[5]) && isDigit(clipId[6]) && clipId.right(2) != u"00";
}

QString PageCatalogue::clipPath(QStringView clipId)
{
    if (!isClipId(clipId))
        return {};
    const QStringView folder = clipId.left(4);
    // The file name repeats the folder, except in the first two: "01.2/05" gives
    // "Muallim(sound)\01.2\02.05.mp3".
    const QString prefix = folder == u"01.1"   ? QStringLiteral("01.")
                           : folder == u"01.2" ? QStringLiteral("02.")
                                               : folder.toString() + QLatin1Char('.');
    return QStringLiteral("Muallim(sound)\\%1\\%2%3.mp3").arg(folder, prefix, clipId.right(2));
}

} // namespace saboq
