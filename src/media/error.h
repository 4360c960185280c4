// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "contentfile.h"

#include <QString>
#include <cstdint>
#include <stdexcept>

namespace saboq {

// What an error came from, so that the words for a learner and for a teacher are made from it and
// never read back from the message.
struct ErrorCause
{
    enum class Source
    {
        Unknown,
        ContentFile, // the file is not there or not a regular file: file says what it is
        Audio,       // the audio service's result: code is the AudioResult
        Decoder,     // the decoder refused the bytes: code is libjpeg's message code, 0 for other decoders
        Extension,   // no decoder for the file's extension
        Memory,      // too little memory for the decoded picture
    };
    Source source = Source::Unknown;
    ContentFileStatus file;
    int code = 0;

    static ErrorCause ofFile(const ContentFileStatus& status) { return {Source::ContentFile, status, 0}; }
    static ErrorCause of(Source source, int code = 0) { return {source, {}, code}; }
};

// The one kind of error the courseware raises. Handlers never catch it; the shell's guard reports
// it in the error box, and the start-up guard in the "Application Error" box, which names the
// error's kind and the code address where it was raised.
class Error : public std::runtime_error
{
public:
    // kind: a short class-like name for the failure ("ClipError", "PictureError", ...).
    Error(QString kind, const QString& message, ErrorCause cause = {});

    QString kind() const { return m_kind; }
    QString message() const { return m_message; }
    const ErrorCause& cause() const { return m_cause; }
    // Offset of the raising call site within the executable (or shared object) that holds it.
    std::uintptr_t codeAddress() const { return m_address; }

private:
    QString m_kind;
    QString m_message;
    ErrorCause m_cause;
    std::uintptr_t m_address = 0;
};

} // namespace saboq
