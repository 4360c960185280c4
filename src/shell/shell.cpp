// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell.h"

#include "builtinpictures.h"
#include "errorreporter.h"
#include "media/error.h"
#include "screen.h"

#include <QCoreApplication>
#include <stdexcept>

namespace saboq {

// Keeps the screens by name and carries out the changes between them. Showing a screen makes it
// the active one, hiding the active one hands that role to another visible screen, and
// noteActivated runs the on-activate hook when the role moves. Hooks and click handlers pass
// through guard, which turns exceptions into error reports. Screens are held as plain pointers, so
// a registered screen must outlive its use here.
QString applicationTitle(const QString& executableFileName)
{
    const QString stem = executableFileName.section(u'.', 0, 0);
    if (stem.isEmpty())
        return stem;
    return stem.left(1) + stem.mid(1).toLower();
}

Shell::Shell(QString title, ErrorReporter& errors, AudioService& audio, DocumentOpener& documents,
             ExecutablePath& executable)
    : m_title(std::move(title)), m_errors(errors), m_audio(audio), m_documents(documents),
      m_executable(executable)
{
    initBuiltInPictures();
}

void Shell::registerScreen(Screen& screen)
{
    m_screens.push_back(&screen);
}

Screen& Shell::screen(const QString& name) const
{
    for (Screen* s : m_screens) {
        if (s->objectName() == name)
            return *s;
    }
    throw std::logic_error("no screen named " + name.toStdString());
}

std::vector<Screen*> Shell::visibleScreens() const
{
    std::vector<Screen*> visible;
    for (Screen* s : m_screens) {
        if (s->isVisible())
            visible.push_back(s);
    }
    return visible;
}

void Shell::showScreen(Screen& screen)
{
    if (screen.isVisible()) {
        screen.raise();
        return;
    }
    // A hook that fails is reported by guard and the screen is still shown.
    if (screen.onShow)
        guard(screen.onShow);
    screen.present();
    // present may also cause a window activation event that leads to noteActivated; whichever call
    // comes second finds the screen already active, so the hook runs once.
    noteActivated(&screen);
    // Without a window manager the window raised last is on top: an open error box would vanish
    // behind the new screen and, being modal, block it invisibly.
    m_errors.raiseOpenBoxes();
}

void Shell::hideScreen(Screen& screen)
{
    if (!screen.isVisible())
        return;
    if (screen.onHide)
        guard(screen.onHide);
    screen.hide();
    if (m_active == &screen) {
        m_active = nullptr;
        // The first visible screen in registration order takes over; with none visible, m_active
        // stays null.
        for (Screen* other : visibleScreens()) {
            other->activateWindow();
            noteActivated(other);
            break;
        }
    }
}

void Shell::endProgram()
{
    QCoreApplication::exit(0);
}

void Shell::guard(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const Error& e) {
        m_errors.report(e.message());
    } catch (const std::exception& e) {
        m_errors.report(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        m_errors.report(QStringLiteral("Unknown error"));
    }
}

void Shell::noteActivated(Screen* screen)
{
    if (screen == m_active)
        return;
    // Set before the hook runs, so a repeated activation of the same screen during the hook
    // returns at once.
    m_active = screen;
    if (screen && screen->onActivate)
        guard(screen->onActivate);
}

} // namespace saboq
