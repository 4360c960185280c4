// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "errorreporter.h"

#include <QMessageBox>

namespace saboq {

// Words error messages and shows them in modal boxes, for a failed start-up or through the
// reporter. A report blocks in a nested event loop, during which another report or raiseOpenBoxes
// can run. For that reason m_open lists the boxes open at the moment.
QString withFullStop(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

QString startupFailureText(const QString& kind, const QString& module, std::uintptr_t address,
                           const QString& message)
{
    const QString ended = message.endsWith(u'.') ? message : message + u'.';
    // Only the low 32 bits of the address are printed, as eight hex digits: 0x7FF61234ABCD gives
    // 1234ABCD.
    return QStringLiteral("Exception %1 in module %2 at %3.\n%4\n")
        .arg(kind, module,
             QStringLiteral("%1").arg(quint64(address) & 0xFFFFFFFFu, 8, 16, QLatin1Char('0')).toUpper(),
             ended);
}

void showStartupFailureBox(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"), text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("StartupFailureBox"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void MessageBoxReporter::report(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, m_title, withFullStop(message), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorBox"));
    // Messages quote paths and names from content; a folder called <b>x</b> shows its brackets.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    m_open.emplace_back(&box);
    box.exec();
    // The box lives in this stack frame, so its entry goes before the return; matching by address
    // keeps the entries of outer reports still open.
    std::erase_if(m_open, [&box](const QPointer<QMessageBox>& p) { return p.isNull() || p == &box; });
}

void MessageBoxReporter::raiseOpenBoxes()
{
    for (const auto& box : m_open) {
        if (box) {
            box->raise();
            box->activateWindow();
        }
    }
}

} // namespace saboq
