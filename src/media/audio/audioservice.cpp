// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audioservice.h"

#if defined(__SANITIZE_THREAD__)
#define SABOQ_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
// Nested because a compiler without __has_feature could not parse a condition that calls it.
#define SABOQ_TSAN 1
#endif
#endif

#ifdef SABOQ_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace saboq {

namespace {

// The audio thread releases what it wrote into the event; the thread that reads or deletes it
// acquires it first.
void handOver([[maybe_unused]] const ClipCompletedEvent* event)
{
#ifdef SABOQ_TSAN
    __tsan_release(const_cast<ClipCompletedEvent*>(event));
#endif
}

void takeOver([[maybe_unused]] const ClipCompletedEvent* event)
{
#ifdef SABOQ_TSAN
    __tsan_acquire(const_cast<ClipCompletedEvent*>(event));
#endif
}

} // namespace

QEvent::Type ClipCompletedEvent::eventType()
{
    // Registered once, at the first call. Initialization of a local static is thread-safe, so it
    // does not matter whether the audio thread or the user-interface thread asks first.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

ClipCompletedEvent::ClipCompletedEvent(ClipHandle handle, AudioResult result)
    : QEvent(eventType()), m_handle(handle), m_result(result)
{
    // Runs after both members are set, so the release covers them.
    handOver(this);
}

ClipCompletedEvent::~ClipCompletedEvent()
{
    // Deleting the event touches what the audio thread wrote, even when neither getter was called.
    takeOver(this);
}

ClipHandle ClipCompletedEvent::handle() const
{
    takeOver(this);
    return m_handle;
}

AudioResult ClipCompletedEvent::result() const
{
    takeOver(this);
    return m_result;
}

// With these defaults EchoLoop::press gets its refusal here, so the loop never enters Recording
// and never calls the other three.
AudioResult AudioService::startCapture()
{
    return AudioResult::NoCapture;
}

bool AudioService::captureLost() const
{
    return false;
}

AudioResult AudioService::stopCapture(CapturedSound& sound)
{
    sound = {};
    return AudioResult::NoCapture;
}

AudioService::OpenResult AudioService::openSound(CapturedSound)
{
    return {0, AudioResult::NoDevice};
}

} // namespace saboq
