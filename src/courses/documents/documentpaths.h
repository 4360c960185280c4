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

} // namespace saboq
