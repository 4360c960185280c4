// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "messagebox.h"

#include <QAbstractButton>

namespace saboq::hotspots {

namespace {

MessageBox::Button g_nextAnswer = QMessageBox::NoButton;
QStringList g_shown;
bool g_answerUnexpected = false;

const QString kTitle = QStringLiteral("Saboq — bosiladigan joylar muharriri");

QString buttonText(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok:
        return QStringLiteral("Yaxshi");
    case QMessageBox::Yes:
        return QStringLiteral("Ha");
    case QMessageBox::No:
        return QStringLiteral("Yo'q");
    case QMessageBox::Save:
        return QStringLiteral("Saqlash");
    case QMessageBox::Discard:
        return QStringLiteral("Saqlamaslik");
    case QMessageBox::Cancel:
        return QStringLiteral("Bekor qilish");
    default:
        return {};
    }
}

} // namespace

MessageBox::Button MessageBox::show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons, Button defaultButton)
{
    g_shown << text;
    if (g_nextAnswer != QMessageBox::NoButton) {
        const Button answer = g_nextAnswer;
        g_nextAnswer = QMessageBox::NoButton;
        return answer;
    }
    if (g_answerUnexpected)
        return defaultButton;
    QMessageBox box(icon, kTitle, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    for (QAbstractButton* b : box.buttons()) {
        const QString uz = buttonText(box.standardButton(b));
        if (!uz.isEmpty())
            b->setText(uz);
    }
    return Button(box.exec());
}

MessageBox::Button MessageBox::question(QWidget* parent, const QString& text,
                                        QMessageBox::StandardButtons buttons, Button defaultButton)
{
    return show(parent, QMessageBox::Question, text, buttons, defaultButton);
}

void MessageBox::warning(QWidget* parent, const QString& text)
{
    show(parent, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBox::information(QWidget* parent, const QString& text)
{
    show(parent, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBox::setNextAnswer(Button button)
{
    g_nextAnswer = button;
}

void MessageBox::setAnswerUnexpected(bool on)
{
    g_answerUnexpected = on;
}

QStringList MessageBox::takeShown()
{
    return std::exchange(g_shown, {});
}

} // namespace saboq::hotspots
