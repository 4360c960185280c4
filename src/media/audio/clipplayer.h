// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audioservice.h"

#include <QObject>
#include <QString>
#include <vector>

namespace saboq {

// A hidden component that holds at most one open clip of an audio service and plays it.
// Screens use it through playClip(); open raises an Error with the service's own text.
class ClipPlayer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClipPlayer)

public:
    enum class State
    {
        Closed,  // no clip open
        Ready,   // a clip is open and silent
        Sounding // a clip is open and playing
    };

    ClipPlayer(AudioService& service, QObject* parent = nullptr);
    ~ClipPlayer() override;

    void setFileName(const QString& path) { m_fileName = path; }
    QString fileName() const { return m_fileName; }

    // Closes any open clip, then opens the clip named by the file name. Raises Error on failure.
    // A clip the service failed to close is asked to close again before this and every later
    // open, until the service lets it go.
    void open();
    // Plays the open clip from its start, rewinding a clip that has played to its end.
    // Raises Error "No MCI device open" when no clip is open; the service's refusal is only recorded.
    void play();
    // Closes the open clip; a failure is recorded, never raised.
    void close();
    // Set file name, open, play.
    void playClip(const QString& path);

    // When on, openPreset() opens the preset file name; screens call it once they are built.
    void setAutoOpen(bool on) { m_autoOpen = on; }
    bool autoOpen() const { return m_autoOpen; }
    void openPreset();

    State state() const;
    bool hasOpenClip() const { return m_clip != 0; }
    ClipHandle openClip() const { return m_clip; }
    AudioResult lastResult() const { return m_lastResult; }
    // How the last play request ended, from the service's completion notice: Ok at the clip's
    // end, OutputUnavailable when the sound output was lost while it sounded (the player is then
    // ready again, its clip open where it stopped).
    AudioResult lastCompletion() const { return m_lastCompletion; }

protected:
    void customEvent(QEvent* event) override;

private:
    void retryUnclosed();

    AudioService& m_service;
    std::vector<ClipHandle> m_unclosed;
    QString m_fileName;
    ClipHandle m_clip = 0;
    bool m_autoOpen = false;
    bool m_sounding = false;
    AudioResult m_lastResult = AudioResult::Ok;
    AudioResult m_lastCompletion = AudioResult::Ok;
};

} // namespace saboq
