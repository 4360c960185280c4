// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tajwidscreen.h"

#include "documenttables/documentpaths.h"

namespace saboq {

namespace {

const FrameValues kFrame{
    .name = "Form4",
    .designSize = {747, 526},
    .backgroundView = "Back",
    .backgroundPicture = ":/assets/document-background.bmp",
    .barPanel = "Panel1",
    .stripView = "Image11",
    // Unanchored, as on the other course screens: the back and exit buttons keep their centres at
    // the fraction of the bar where the stretched strip draws its marks.
    .backRect = {28, 82, 28, 41},
    .backAnchors = 0,
    .exitButton = "Chiqish",
    .exitRect = {685, 84, 28, 35},
    .exitAnchors = 0,
};

std::vector<LessonRow> lessonRows()
{
    std::vector<LessonRow> rows{
        {16, {40, 77, 115, 152, 190, 227, 265, 302, 340, 377, 415, 453, 491, 529, 567, 605, 643, 681}},
        {49, {}},
        {82, {301, 339, 377, 415}},
    };
    for (int k = 0; k <= 14; ++k)
        rows[1].lefts.push_back(96 + 38 * k);
    return rows;
}

DocumentCourse course()
{
    DocumentCourse course{.panelRect = {28, 25, 690, 310},
                          .coverPicture = "Yozuv_Tajwid",
                          .coverPictureResource = ":/assets/tajwid-cover.jpg",
                          .lessons = documentLessons(tajwidDocuments(), 3),
                          .lessonRows = lessonRows(),
                          .order = OpenOrder::SwitchThenOpen};
    return course;
}

} // namespace

TForm4::TForm4(Shell& shell) : DocumentCourseScreen(shell, kFrame, course()) {}

} // namespace saboq
