// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The search for a document's declared encoding fed arbitrary bytes. It reads only the window it is
// given: the bytes after it never change the answer, and a declaration it finds is a name the
// Encoding Standard knows, never a UTF-16 one.
#include "fuzzsupport.h"
#include "media/documentview/documentencoding.h"

using saboq::fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype window = bytes.isEmpty() ? 0 : qsizetype(data[0]) * 8;
    const std::optional<QString> found = saboq::declaredEncoding(bytes, window);
    if (found != saboq::declaredEncoding(bytes.left(window), window))
        fail(QStringLiteral("the bytes after the window changed the answer"));
    if (found && (found->isEmpty() || found->startsWith(u"UTF-16")))
        fail(QStringLiteral("declared \"%1\"").arg(*found));
    (void)saboq::declaresEncoding(bytes);
    (void)saboq::undeclaredDocumentEncoding(bytes);
    return 0;
}
