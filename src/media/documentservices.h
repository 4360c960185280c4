// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace saboq {

// The full path of the running executable, as the system reports it.
class ExecutablePath
{
public:
    virtual ~ExecutablePath() = default;
    virtual QString executablePath() const = 0;
};

// Asks a document view to open a document address. Raises Error, with the description the view
// gives, when the request itself is refused; it never waits for the load.
class DocumentOpener
{
public:
    virtual ~DocumentOpener() = default;
    virtual void open(QWidget& documentView, const QString& address) = 0;
};

} // namespace saboq
