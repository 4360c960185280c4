// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>

namespace saboq {

// The one kind of error the courseware raises. Handlers never catch it; the shell's guard reports
// it in the error box, and the start-up guard in the "Application Error" box, which names the
// error's kind and the code address where it was raised.
class Error : public std::runtime_error
{
public:
    // kind: a short class-like name for the failure ("ClipError", "PictureError", ...).
    Error(QString kind, const QString& message);

    QString kind() const { return m_kind; }
    QString message() const { return m_message; }
    // Offset of the raising call site within the executable (or shared object) that holds it.
    std::uintptr_t codeAddress() const { return m_address; }

private:
    QString m_kind;
    QString m_message;
    std::uintptr_t m_address = 0;
};

} // namespace saboq
