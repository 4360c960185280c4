// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "suggestall.h"

#include <QDateTime>
#include <QMap>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QFileDialog;

namespace saboq::hotspots {

// What "Suggest all pages" may touch besides the pages that need it.
// The editor's dialogs (message boxes, the file chooser, the choice before suggesting every page),
// in Uzbek. A test answers the next one ahead of time and reads what it said, so no dialog ever
// waits for a hand that is not there.
class MessageBox final
{
public:
    using Button = QMessageBox::StandardButton;
    using ButtonTexts = QMap<Button, QString>;

    MessageBox() = delete;

    // texts gives buttons a text of their own in place of the usual one ("Ustiga yozish").
    static Button question(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons,
                           Button defaultButton, const ButtonTexts& texts = {});
    static void warning(QWidget* parent, const QString& text);
    static void information(QWidget* parent, const QString& text);
    // A text above a list of lines that scrolls, however long it is.
    static void list(QWidget* parent, const QString& text, const QStringList& lines);
    // The file to write a copy into; empty when the teacher cancels.
    static QString saveFileName(QWidget* parent, const QString& title, const QString& suggested);
    // Readies a file chooser of the toolkit's own for a teacher: its "Type" column in Uzbek
    // ("TSV fayli", "Papka") where the system's file type names would be English, and its dates with
    // Uzbek month names.
    static void prepareChooser(QFileDialog& chooser);
    // A file's time as the chooser shows it, the month named in Uzbek: "30-dekabr 2026, 14:05".
    static QString fileDate(const QDateTime& time);
    // false when the teacher cancels.
    static bool askSuggestAll(QWidget* parent, SuggestAllChoice* choice);

    // Answers the next box with button at once instead of showing it.
    static void setNextAnswer(Button button);
    // Answers the next file chooser with path (empty: cancelled).
    static void setNextFileName(const QString& path);
    // Answers the next question before suggesting every page.
    static void setNextSuggestAll(SuggestAllChoice choice);
    // When on, a box no answer was set for takes its default button at once instead of waiting,
    // so a test that meets a box it did not expect goes on to fail rather than hang.
    static void setAnswerUnexpected(bool on);
    // What every box has said since the last call, oldest first.
    static QStringList takeShown();

private:
    static Button show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                       QMessageBox::StandardButtons buttons, Button defaultButton, const ButtonTexts& texts);
};

} // namespace saboq::hotspots
