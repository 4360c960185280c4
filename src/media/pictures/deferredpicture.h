// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture.h"

#include <QString>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace saboq {

// A built-in picture decoded once, off the path to the splash's first frame: either when it is
// first needed, on the thread that needs it, or ahead of need on a worker thread once
// decodeDeferredPicturesAhead() has been called. Whoever needs it while the worker is decoding it
// waits for the worker instead of decoding it twice.
class DeferredPicture final
{
    Q_DISABLE_COPY_MOVE(DeferredPicture)

public:
    // Checks at once what can be checked without decoding (a decoder for the extension, a
    // resource that opens) and raises Error("PictureError") as loadBuiltInPicture would; queues
    // the picture for the worker.
    static std::shared_ptr<DeferredPicture> create(const QString& resourcePath);

    // The decoded picture, decoding it now unless it is done. A picture that failed to decode is
    // null, with the error's message in error().
    QImage image();
    QString error();

    const QString& resourcePath() const { return m_resourcePath; }

    explicit DeferredPicture(QString resourcePath);

private:
    void decode(std::unique_lock<std::mutex>& lock);

    enum class State
    {
        Waiting,
        Decoding,
        Done
    };

    const QString m_resourcePath;
    std::mutex m_mutex;
    std::condition_variable m_done;
    State m_state = State::Waiting;
    QImage m_image;
    QString m_error;
};

// Starts, once, a worker thread that decodes every deferred picture not decoded yet, in the order
// they were created, and those created later. Later calls do nothing.
void decodeDeferredPicturesAhead();

} // namespace saboq
