// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace saboq {

// One document of a course's table: the web view that shows it and the document, a content path
// relative to the program folder.
struct CourseDocument
{
    QString view;
    QString document;
};

// The documents of the two document courses in lesson order, fixed for the life of the program.
// Pure data, so the screens and the content checker read the same tables.
const QList<CourseDocument>& tajwidDocuments();  // 37 chapters
const QList<CourseDocument>& readingDocuments(); // 52 lessons

// The lessons a school may give the two courses that need none, lesson n being nn.htm in the
// course's folder: each one is a lesson only where its document is.
const QList<CourseDocument>& tolibDocuments(); // 11, "Tolibning qanoti", in HTML\Tolib
const QList<CourseDocument>& nahwDocuments();  // 11, "Boshlang'ich nahw", in HTML\Nahw

} // namespace saboq
