// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "readingscreen.h"

#include "documenttables/documentpaths.h"

namespace saboq {

namespace {

// With anchors of 0 the back and exit buttons are tied to no edge, unlike the lesson panels, which
// are anchored on all sides.
const FrameValues kFrame{
    .name = "Form5",
    .designSize = {747, 526},
    .backgroundView = "Image1",
    .backgroundPicture = ":/assets/document-background.bmp",
    .barPanel = "Panel01",
    .stripView = "Image10",
    .backRect = {29, 82, 28, 41},
    .backAnchors = 0,
    .exitButton = "Chiqish",
    .exitRect = {684, 84, 28, 35},
    .exitAnchors = 0,
};

// Rows 2 and 3 drop their tops by one pixel part of the way along: those are rows of their own here.
const std::vector<LessonRow> kLessonRows = {
    {12, {69, 110, 150, 191, 231, 271, 312, 353, 393, 434, 475, 515, 556, 596, 637}},
    {32, {90, 131, 171, 212, 252, 292, 333, 374, 415, 454}},
    {31, {496, 536, 577, 617}},
    {56, {131, 171, 212, 252, 292, 333, 374, 415, 454}},
    {55, {496, 536, 577}},
    {76, {152, 192, 232, 272, 312, 354, 394, 435, 476, 516, 558}},
};

// Button n opens document n, so the rows must hold as many buttons as the table has documents: 15
// + 10 + 4 + 9 + 3 + 11 = 52. Panels are numbered from 4, which puts lesson 52 in Panel55 and
// keeps clear of the cover's Panel2.
DocumentCourse course()
{
    DocumentCourse course{.panelRect = {28, 25, 692, 310},
                          .coverPicture = "Image2",
                          .coverPictureResource = ":/assets/reading-cover.jpg",
                          .lessons = documentLessons(readingDocuments(), 4),
                          .lessonRows = kLessonRows,
                          .order = OpenOrder::OpenThenSwitch};
    return course;
}

} // namespace

// Each screen gets a fresh course, as the base constructor moves the lessons out of it.
TForm5::TForm5(Shell& shell) : DocumentCourseScreen(shell, kFrame, course()) {}

} // namespace saboq
