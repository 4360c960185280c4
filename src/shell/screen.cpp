// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen.h"

#include "flatbutton.h"
#include "media/pictureview/pictureview.h"
#include "panel.h"
#include "shell.h"

#include <QCloseEvent>
#include <QScreen>
#include <QWindow>

namespace saboq {

Screen::Screen(Shell& shell, const QString& name, QSize designSize)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_shell(shell), m_layout(designSize, 0)
{
    setObjectName(name);
    setWindowTitle(shell.title());
    // Lets window managers and the black-box tests tell the screens apart; all share one title.
    setWindowRole(name);
    setFont(defaultScreenFont().font());
    setFocusPolicy(Qt::NoFocus);
    resize(designSize);
}

Screen::~Screen() = default;

void Screen::present()
{
    // Without a window manager a full-screen request leaves a small frameless window: the window
    // takes the display's geometry itself, and follows it when the display changes size.
    fitToDisplay();
    showFullScreen();
    if (QWindow* window = windowHandle()) {
        connect(window, &QWindow::screenChanged, this, &Screen::followDisplay, Qt::UniqueConnection);
        followDisplay(window->screen());
    }
    fitToDisplay();
    raise();
    activateWindow();
}

void Screen::followDisplay(QScreen* display)
{
    // A display unplugged and another plugged in is a new QScreen: the window moves to it, and
    // only it reports later changes of size.
    if (display == m_followed)
        return;
    disconnect(m_followedGeometry);
    m_followed = display;
    if (display)
        m_followedGeometry = connect(display, &QScreen::geometryChanged, this, &Screen::fitToDisplay);
    fitToDisplay();
}

void Screen::fitToDisplay()
{
    const QScreen* display =
        windowHandle() && windowHandle()->screen() ? windowHandle()->screen() : QWidget::screen();
    if (display && geometry() != display->geometry())
        setGeometry(display->geometry());
}

QWidget* Screen::container(const QString& name) const
{
    if (name.isEmpty())
        return const_cast<Screen*>(this);
    return findChild<Panel*>(name);
}

ChildLayout& Screen::layoutOf(QWidget* container)
{
    if (container == this)
        return m_layout;
    return static_cast<Panel*>(container)->childLayout();
}

void Screen::addChild(QWidget* child, const QString& parent, const LayoutItem& item)
{
    QWidget* host = container(parent);
    Q_ASSERT(host);
    child->setParent(host);
    layoutOf(host).add(child, item);
    if (auto* panel = qobject_cast<Panel*>(child)) {
        panel->raise();
    } else {
        // Pictures and flat buttons stay below every panel of the same parent.
        for (QObject* sibling : host->children()) {
            if (auto* first = qobject_cast<Panel*>(sibling); first && first != child) {
                child->stackUnder(first);
                break;
            }
        }
    }
    child->show();
}

QWidget* Screen::addControl(const ControlSpec& spec)
{
    QWidget* widget = nullptr;
    switch (spec.kind) {
    case ControlKind::Picture: {
        auto* view = new PictureView(this);
        if (!spec.picture.isEmpty())
            view->setBuiltInPicture(spec.picture);
        widget = view;
        break;
    }
    case ControlKind::Panel: {
        auto* panel = new Panel(spec.rect.size(), this);
        panel->setCaption(spec.caption);
        widget = panel;
        break;
    }
    case ControlKind::FlatButton: {
        auto* button = new FlatButton(this);
        button->setCaption(spec.caption);
        button->setFontSpec(spec.font);
        widget = button;
        break;
    }
    }
    widget->setObjectName(spec.name);
    addChild(widget, spec.parent, {spec.rect, spec.align, spec.anchors});
    return widget;
}

void Screen::addControls(std::span<const ControlSpec> specs)
{
    for (const ControlSpec& spec : specs)
        addControl(spec);
}

void Screen::onClick(const QString& buttonName, std::function<void()> handler)
{
    auto* button = control<FlatButton>(buttonName);
    Q_ASSERT_X(button, "Screen::onClick", qPrintable(buttonName));
    connect(button, &FlatButton::clicked, this,
            [this, handler = std::move(handler)] { m_shell.guard(handler); });
}

bool Screen::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && isVisible())
        m_shell.noteActivated(this);
    return QWidget::event(event);
}

void Screen::resizeEvent(QResizeEvent*)
{
    m_layout.apply(size());
}

void Screen::closeEvent(QCloseEvent* event)
{
    // A close request from the window system ends the program like an exit button, instead of
    // hiding one screen and leaving the process running with nothing on the display.
    event->ignore();
    m_shell.endProgram();
}

} // namespace saboq
