// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace saboq {

// One page of the primer as the primer screen shows it.
struct PageRecord
{
    int lesson = 0;      // 1..62, the caption of its lesson button
    QString pageId;      // "04.1"
    QString picturePath; // "Images\Muallim\04.1.jpeg", relative to the current directory
    QString panelName;   // "Panel14"
    QString viewName;    // "Image15"
    int hotspotCount = 0;
};

// The 62 pages of the primer in lesson order, fixed for the life of the program, with the rules
// that name a page's sound folder and a clip's file. Pure data: no widgets, no files.
class PageCatalogue final
{
public:
    static constexpr int kLessonCount = 62;
    static constexpr int kHotspotCount = 1583;

    PageCatalogue() = delete;

    static const QList<PageRecord>& pages();
    // lesson: 1..kLessonCount.
    static const PageRecord& pageOfLesson(int lesson);
    // nullptr when no page has that id.
    static const PageRecord* findPage(QStringView pageId);

    // The folder under "Muallim(sound)" that holds a page's clips ("09.1" -> "10.1"); empty for the
    // review pages 08.3 and 08.4, which play clips of 08.1 and 08.2, and for unknown pages.
    static QString soundFolder(QStringView pageId);
    // The 60 sound folders in page order.
    static const QList<QString>& soundFolders();
    static bool isSoundFolder(QStringView folder);

    // A clip id is a sound folder and a two-digit clip number: "08.1/06".
    static QString clipId(QStringView folder, int number);
    static bool isClipId(QStringView clipId);
    // "08.1/06" -> "Muallim(sound)\08.1\08.1.06.mp3" (the files of folders 01.1 and 01.2 begin
    // "01." and "02."); empty when clipId is not a clip id.
    static QString clipPath(QStringView clipId);
};

} // namespace saboq
