// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documenttables/documentpaths.h"

#include <QRect>
#include <QString>
#include <vector>

class QWidget;

namespace saboq {

class DocumentView;
class Panel;
class Screen;

// One lesson of a document course: its panel, the web view in that panel and the document, a
// content path relative to the program folder. Its button is the frame's lesson button of the
// same number.
struct DocumentLesson
{
    QString panel;
    QString view;
    QString document;
};

// The lessons of a course's document table, lesson n in the panel named Panel(n - 1 + firstPanel).
std::vector<DocumentLesson> documentLessons(const QList<CourseDocument>& documents, int firstPanel);

// Where a lesson click opens its document relative to the panel switch. The order shows when
// the open request is refused: the steps after it do not happen.
enum class OpenOrder
{
    SwitchThenOpen,
    OpenThenSwitch,
};

// The documents of a course screen: one panel a lesson laid over the screen's content area, each
// with its own document view, and the cover, the controls on show while no lesson is. At rest
// either the whole cover or exactly one lesson's panel is on show. A lesson is opened afresh on
// every click, in its own view, at the program folder the screen found when it was last shown.
class DocumentPanels final
{
    Q_DISABLE_COPY_MOVE(DocumentPanels)

public:
    // Builds the lesson panels on screen, over rect and anchored on all sides, each hidden, after
    // whatever the screen holds so far: a navigation bar built later lies above them.
    DocumentPanels(Screen& screen, QRect rect, std::vector<DocumentLesson> lessons,
                   std::vector<QWidget*> cover);

    const std::vector<DocumentLesson>& lessons() const { return m_lessons; }
    // Empty until findProgramFolder is first called.
    const QString& programFolder() const { return m_programFolder; }
    // The full path of a lesson's document, in the program folder.
    QString address(std::size_t lesson) const;

    // Works out the program folder afresh, as every show of the screen must.
    void findProgramFolder();
    // Shows the lesson's panel alone and opens its document, in the given order.
    void open(std::size_t lesson, OpenOrder order);
    void showCover();

private:
    void switchTo(std::size_t lesson);
    void openDocument(std::size_t lesson);

    Screen& m_screen;
    std::vector<DocumentLesson> m_lessons;
    std::vector<QWidget*> m_cover;
    std::vector<Panel*> m_panels;
    std::vector<DocumentView*> m_views;
    QString m_programFolder;
};

} // namespace saboq
