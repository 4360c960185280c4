// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace saboq {

// How far into a document its declaration is looked for. The HTML standard's prescan stops at
// 1,024 bytes; word processors write a longer head before the meta element, and the engine reads
// on while it is in the head, so this looks further.
inline constexpr qsizetype kDeclarationWindow = 8 * 1024;

// The encoding a document that declares none is read in, as the Windows machines the documents
// were written on read it: UTF-8 when the bytes are valid UTF-8 (with or without a byte-order
// mark), UTF-16 when they start with its byte-order mark, and Windows-1251 otherwise. A document
// that declares its encoding is read as declared; this is only the default it falls back on.
QString undeclaredDocumentEncoding(const QByteArray& bytes);

// The encoding a meta element declares, by the HTML standard's prescan of the byte stream within
// the first window bytes: its name as the Encoding Standard spells it, or nothing. A meta element
// in a comment, or in a script, style, title or textarea element (whose text the engine does not
// read as tags either), declares nothing, and neither does an empty or unknown charset, nor a
// content attribute without http-equiv="content-type"; a UTF-16 label declares UTF-8.
std::optional<QString> declaredEncoding(const QByteArray& bytes, qsizetype window = kDeclarationWindow);

// Whether the document says its own encoding: a byte-order mark, or a declaration that
// declaredEncoding finds.
bool declaresEncoding(const QByteArray& bytes);

} // namespace saboq
