// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "placeholderscreens.h"

#include "media/contentfile.h"
#include "media/contentpath.h"
#include "shell/flatbutton.h"

namespace saboq {

namespace {

FrameValues frameValues(const char* name, int designHeight, const char* background)
{
    return {
        .name = name,
        .designSize = {748, designHeight},
        .backgroundView = "Image1",
        .backgroundPicture = background,
        .barPanel = "Panel1",
        .stripView = "Image11",
        // Unanchored, as on the other course screens: the back and exit buttons keep their centres at
        // the fraction of the bar where the stretched strip draws its marks.
        .backRect = {28, 82, 28, 41},
        .backAnchors = 0,
        .exitButton = "Chiqish",
        .exitRect = {686, 84, 28, 35},
        .exitAnchors = 0,
    };
}

const std::vector<LessonRow> kLessonRows = {{16, {49, 86, 124, 161, 199, 236, 274, 311, 349, 387, 425}}};
const FontSpec kLessonFont{QStringLiteral("Tahoma"), 21, true, QColor(0x00, 0x80, 0x00)};
// A button that has a lesson takes the colour of the document courses' lesson buttons.
const FontSpec kLessonFontWithDocument{QStringLiteral("Tahoma"), 21, true, QColor(0x80, 0x80, 0x00)};

// Both panels carry the caption "Panel2"; the empty picture view lets the left one's show through.
const ControlSpec kContent[] = {
    {.name = "Panel2",
     .kind = ControlKind::Panel,
     .rect = {32, 32, 358, 330},
     .anchors = kAllAnchors,
     .caption = "Panel2"},
    {.name = "Image9",
     .kind = ControlKind::Picture,
     .rect = {1, 1, 356, 328},
     .align = Align::Fill,
     .parent = "Panel2"},
    {.name = "Panel3",
     .kind = ControlKind::Panel,
     .rect = {390, 32, 336, 330},
     .anchors = AnchorTop | AnchorRight | AnchorBottom,
     .caption = "Panel2"},
};

// A lesson's panel takes the place of both panels, down to the navigation bar and no further, so
// that its border shows all round.
QRect lessonPanelRect(QSize designSize)
{
    return QRect(QPoint(32, 32), QPoint(725, designSize.height() - kNavigationBarHeight - 1));
}

} // namespace

PlaceholderScreen::PlaceholderScreen(Shell& shell, const FrameValues& frame,
                                     const QList<CourseDocument>& lessons)
    : CourseScreen(shell, frame)
{
    addControls(kContent);
    m_documents.emplace(*this, lessonPanelRect(frame.designSize), documentLessons(lessons, 4),
                        std::vector<QWidget*>{control<QWidget>(QStringLiteral("Panel2")),
                                              control<QWidget>(QStringLiteral("Panel3"))});
    m_present.assign(lessons.size(), false);
    finishFrame(lessonButtons(frame.barPanel, QStringLiteral("b"), 3, kLessonRows, 30, kLessonFont));

    onLessonClick([this](int lesson) {
        const auto index = std::size_t(lesson - 1);
        if (findLesson(index))
            m_documents->open(index, OpenOrder::SwitchThenOpen);
    });
    onShow = [this] {
        m_documents->findProgramFolder();
        for (std::size_t i = 0; i < m_present.size(); ++i)
            findLesson(i);
    };
    onHide = [this] { m_documents->showCover(); };
}

bool PlaceholderScreen::findLesson(std::size_t index)
{
    // Only a regular file, or a link to one, is a lesson: the document view serves nothing else.
    const bool present = checkContentFile(resolveContentPath(m_documents->address(index)).path).ok();
    if (present != m_present[index]) {
        m_present[index] = present;
        control<FlatButton>(lessonButtonNames().at(index))
            ->setFontSpec(present ? kLessonFontWithDocument : kLessonFont);
    }
    return present;
}

TForm6::TForm6(Shell& shell)
    : PlaceholderScreen(shell, frameValues("Form6", 526, ":/assets/tolib-background.jpg"), tolibDocuments())
{
}

TForm7::TForm7(Shell& shell)
    : PlaceholderScreen(shell, frameValues("Form7", 525, ":/assets/nahw-background.jpg"), nahwDocuments())
{
}

} // namespace saboq
