// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipplayer.h"

#include "media/error.h"

namespace saboq {

namespace {
const QString kKind = QStringLiteral("ClipError");
}

ClipPlayer::ClipPlayer(AudioService& service, QObject* parent) : QObject(parent), m_service(service) {}

ClipPlayer::~ClipPlayer()
{
    close();
    if (m_clip != 0)
        m_unclosed.push_back(m_clip);
    retryUnclosed();
}

void ClipPlayer::retryUnclosed()
{
    // InvalidHandle: the service has let the clip go after all, so it is not asked again.
    std::erase_if(m_unclosed, [this](ClipHandle clip) {
        const AudioResult result = m_service.close(clip);
        return result == AudioResult::Ok || result == AudioResult::InvalidHandle;
    });
}

void ClipPlayer::open()
{
    close();
    if (m_clip != 0) {
        // The service could not release the clip. The player no longer holds it as its open one
        // but keeps it, and asks the service to close it again before every open, this one
        // first: a clip that failed to close once is silent before the next one sounds.
        m_unclosed.push_back(m_clip);
        m_clip = 0;
        m_sounding = false;
    }
    retryUnclosed();
    const auto result = m_service.openElement(m_fileName);
    m_lastResult = result.error;
    if (result.error != AudioResult::Ok) {
        const auto text = m_service.errorText(result.error);
        throw Error(kKind, text.value_or(QStringLiteral("Unknown error code")),
                    ErrorCause::of(ErrorCause::Source::Audio, int(result.error)));
    }
    m_clip = result.handle;
    m_sounding = false;
}

void ClipPlayer::play()
{
    if (m_clip == 0)
        throw Error(kKind, QStringLiteral("No MCI device open"));
    const auto length = m_service.status(m_clip, AudioService::StatusItem::Length);
    const auto position = m_service.status(m_clip, AudioService::StatusItem::Position);
    if (position == length)
        m_lastResult = m_service.seekToStart(m_clip);
    m_lastResult = m_service.play(m_clip, this);
    m_sounding = m_lastResult == AudioResult::Ok;
}

void ClipPlayer::close()
{
    if (m_clip == 0)
        return;
    m_lastResult = m_service.close(m_clip);
    if (m_lastResult == AudioResult::Ok) {
        m_clip = 0;
        m_sounding = false;
    }
}

void ClipPlayer::playClip(const QString& path)
{
    setFileName(path);
    open();
    play();
}

void ClipPlayer::openPreset()
{
    if (m_autoOpen)
        open();
}

ClipPlayer::State ClipPlayer::state() const
{
    if (m_clip == 0)
        return State::Closed;
    return m_sounding ? State::Sounding : State::Ready;
}

void ClipPlayer::customEvent(QEvent* event)
{
    if (event->type() != ClipCompletedEvent::eventType())
        return;
    const auto* done = static_cast<ClipCompletedEvent*>(event);
    if (done->handle() == m_clip) {
        m_lastCompletion = done->result();
        m_sounding = false;
    }
}

} // namespace saboq
