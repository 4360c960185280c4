// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audioservice.h"

namespace saboq {

QEvent::Type ClipCompletedEvent::eventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace saboq
