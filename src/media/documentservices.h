// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace saboq {

class DocumentView;

// The full path of the running executable, as the system reports it.
class ExecutablePath
{
public:
    virtual ~ExecutablePath() = default;
    virtual QString executablePath() const = 0;
};

// Asks a document view to open a document address (a full native path). Raises Error, with the
// description it has for the refusal, when the request itself is refused; it never waits for the
// load, and a document that cannot be loaded is no refusal.
class DocumentOpener
{
public:
    virtual ~DocumentOpener() = default;
    virtual void open(DocumentView& view, const QString& address) = 0;
};

} // namespace saboq
