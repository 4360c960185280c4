// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class QMessageBox;

namespace saboq {

// The message as the error box shows it: a full stop is appended when the message is not
// empty and its last character has a higher code than the full stop.
QString withFullStop(const QString& message);

// Text of the box that ends a failed start-up.
QString startupFailureText(const QString& kind, const QString& module, std::uintptr_t address,
                           const QString& message);

// Shows the "Application Error" box with that text, as plain text, and returns once it is closed.
void showStartupFailureBox(const QString& text);

// Shows errors raised by handlers and hooks to the learner. Platform code behind an interface,
// so screen tests record what would have been shown instead of blocking on a modal box.
class ErrorReporter
{
public:
    virtual ~ErrorReporter() = default;
    // Shows the message (full-stop rule applied here) and returns once it is dismissed.
    virtual void report(const QString& message) = 0;
    // Brings any open error box back in front of the screens.
    virtual void raiseOpenBoxes() {}
};

// The real error box: application-modal, stop icon, one OK button, captioned with the title.
// The box runs a nested event loop, so timers and other events go on behind it.
class MessageBoxReporter final : public ErrorReporter
{
public:
    explicit MessageBoxReporter(QString title) : m_title(std::move(title)) {}
    void report(const QString& message) override;
    void raiseOpenBoxes() override;

private:
    QString m_title;
    std::vector<QPointer<QMessageBox>> m_open;
};

// Records what would have been shown; for tests and tools.
class RecordingReporter final : public ErrorReporter
{
public:
    void report(const QString& message) override { m_messages << withFullStop(message); }
    const QStringList& messages() const { return m_messages; }
    void clear() { m_messages.clear(); }

private:
    QStringList m_messages;
};

} // namespace saboq
