// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "childlayout.h"
#include "fonts.h"
#include "layout.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <span>

class QScreen;

namespace saboq {

class Shell;

enum class ControlKind
{
    Picture,    // a picture view, optionally with a built-in picture
    Panel,      // a container with a raised border
    FlatButton, // a transparent click target
};

// One row of a screen's control table.
struct ControlSpec
{
    QString name;
    ControlKind kind = ControlKind::Picture;
    QRect rect;
    Align align = Align::None;
    Anchors anchors = AnchorLeft | AnchorTop;
    QString parent;  // name of the panel it lies on; empty for the screen itself
    QString caption; // panels and flat buttons
    FontSpec font;   // flat buttons
    QString picture; // resource path of a built-in picture
};

// A borderless top-level window covering the whole display, with its controls laid out in design
// coordinates and mapped onto the real client size by the layout rules. Hooks run through the
// shell's show and hide primitives; the on-activate hook when the screen becomes the program's
// active screen.
class Screen : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Screen)

public:
    Screen(Shell& shell, const QString& name, QSize designSize);
    ~Screen() override;

    Shell& shell() const { return m_shell; }
    QSize designSize() const { return m_layout.designSize(); }

    std::function<void()> onShow;
    std::function<void()> onHide;
    std::function<void()> onActivate;

    // Makes the window visible over the whole display, in front, and active.
    void present();

    // Builds controls from a table, in order; panels lie above pictures and flat buttons of their
    // parent, later panels above earlier ones.
    void addControls(std::span<const ControlSpec> specs);
    QWidget* addControl(const ControlSpec& spec);
    // Places a control made elsewhere into this screen or one of its panels.
    void addChild(QWidget* child, const QString& parent, const LayoutItem& item);
    // Binds a flat button's click to a handler that runs under the shell's guard.
    void onClick(const QString& buttonName, std::function<void()> handler);

    template <class T> T* control(const QString& name) const { return findChild<T*>(name); }
    QWidget* container(const QString& name) const;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fitToDisplay();
    void followDisplay(QScreen* display);
    ChildLayout& layoutOf(QWidget* container);

    Shell& m_shell;
    ChildLayout m_layout;
    QPointer<QScreen> m_followed; // the display whose changes of size the window follows
    QMetaObject::Connection m_followedGeometry;
};

} // namespace saboq
