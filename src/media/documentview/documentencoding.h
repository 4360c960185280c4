// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace saboq {

// The encoding a document that declares none is read in, as the Windows machines the documents
// were written on read it: UTF-8 when the bytes are valid UTF-8 (with or without a byte-order
// mark), UTF-16 when they start with its byte-order mark, and Windows-1251 otherwise. A document
// that declares its encoding is read as declared; this is only the default it falls back on.
QString undeclaredDocumentEncoding(const QByteArray& bytes);

// Whether the document says its own encoding: a byte-order mark, or a meta element naming a
// charset near the start of the file, where the engine looks for it.
bool declaresEncoding(const QByteArray& bytes);

} // namespace saboq
