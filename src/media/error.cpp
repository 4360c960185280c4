// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "error.h"

#include <dlfcn.h>

namespace saboq {

namespace {

std::uintptr_t moduleOffset(void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) != 0 && info.dli_fbase != nullptr)
        return reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    return reinterpret_cast<std::uintptr_t>(address);
}

} // namespace

// Not inlined, so that the return address is the raising call site.
__attribute__((noinline)) Error::Error(QString kind, const QString& message, ErrorCause cause)
    : std::runtime_error(message.toStdString()), m_kind(std::move(kind)), m_message(message),
      m_cause(std::move(cause)), m_address(moduleOffset(__builtin_return_address(0)))
{
}

} // namespace saboq
