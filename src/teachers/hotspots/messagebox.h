// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace saboq::hotspots {

// The editor's message boxes, with Uzbek button texts. A test answers the next box ahead of time
// (setNextAnswer) and reads what it said, so no box ever waits for a hand that is not there.
class MessageBox final
{
public:
    using Button = QMessageBox::StandardButton;

    MessageBox() = delete;

    static Button question(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons,
                           Button defaultButton);
    static void warning(QWidget* parent, const QString& text);
    static void information(QWidget* parent, const QString& text);

    // Answers the next box with button at once instead of showing it.
    static void setNextAnswer(Button button);
    // When on, a box no answer was set for takes its default button at once instead of waiting,
    // so a test that meets a box it did not expect goes on to fail rather than hang.
    static void setAnswerUnexpected(bool on);
    // What every box has said since the last call, oldest first.
    static QStringList takeShown();

private:
    static Button show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                       QMessageBox::StandardButtons buttons, Button defaultButton);
};

} // namespace saboq::hotspots
