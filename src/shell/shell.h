// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace saboq {

class AudioService;
class DocumentOpener;
class ErrorReporter;
class ExecutablePath;
class Screen;

// The application title: the executable's file name before its first full stop, its first
// character unchanged and the rest in lower case ("COURSES.EXE" gives "Courses").
QString applicationTitle(const QString& executableFileName);

// The application object: the registry of screens by name, the two primitives every change of
// screen is built from, end program, the guard every handler and hook runs under, and the
// services the screens use.
class Shell final
{
public:
    Shell(QString title, ErrorReporter& errors, AudioService& audio, DocumentOpener& documents,
          ExecutablePath& executable);

    const QString& title() const { return m_title; }
    ErrorReporter& errors() const { return m_errors; }
    AudioService& audio() const { return m_audio; }
    DocumentOpener& documents() const { return m_documents; }
    ExecutablePath& executable() const { return m_executable; }

    void registerScreen(Screen& screen);
    Screen& screen(const QString& name) const;
    const std::vector<Screen*>& screens() const { return m_screens; }
    std::vector<Screen*> visibleScreens() const;

    // An already visible screen is only brought to the front. Otherwise its on-show hook runs
    // while it is still hidden, then it is made visible, in front and active.
    void showScreen(Screen& screen);
    // A hidden screen is left alone. Otherwise its on-hide hook runs while it is still visible,
    // then it leaves the display; another visible screen becomes the active one.
    void hideScreen(Screen& screen);
    // Asks the event loop to stop once the running handler returns.
    void endProgram();

    // Runs a handler or hook; an error it raises ends it there and is shown in the error box.
    void guard(const std::function<void()>& handler);

    // The program's own activation path: runs the screen's on-activate hook when the screen
    // becomes the active screen. Focus returning from an error box or another application to
    // the screen that is already active is no new activation.
    void noteActivated(Screen* screen);
    Screen* activeScreen() const { return m_active; }

private:
    QString m_title;
    ErrorReporter& m_errors;
    AudioService& m_audio;
    DocumentOpener& m_documents;
    ExecutablePath& m_executable;
    std::vector<Screen*> m_screens;
    Screen* m_active = nullptr;
};

} // namespace saboq
