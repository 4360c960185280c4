// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "deferredpicture.h"

#include "media/error.h"

#include <QThreadPool>
#include <deque>

namespace saboq {

namespace {

// The pictures waiting for the worker. Weak: a picture whose view has gone is not decoded.
struct AheadQueue
{
    // Guards the three fields below. It is held only while the queue is handled, not during a
    // decode, so create() does not wait for one.
    std::mutex mutex;
    std::deque<std::weak_ptr<DeferredPicture>> pictures;
    bool ahead = false;         // decodeDeferredPicturesAhead() was called
    bool workerRunning = false; // a worker is taking pictures from the queue
};

AheadQueue& aheadQueue()
{
    static AheadQueue queue;
    return queue;
}

void decodeQueuedPictures()
{
    AheadQueue& queue = aheadQueue();
    for (;;) {
        std::shared_ptr<DeferredPicture> picture;
        {
            const std::lock_guard lock(queue.mutex);
            if (queue.pictures.empty()) {
                // Cleared under the lock that found the queue empty, so a picture pushed
                // afterwards starts a new worker instead of being left waiting.
                queue.workerRunning = false;
                return;
            }
            picture = queue.pictures.front().lock();
            queue.pictures.pop_front();
        }
        // The result is dropped here because image() keeps it in the picture. One already decoded
        // on demand returns at once.
        if (picture)
            picture->image();
    }
}

// Called with the queue's mutex held.
void startWorkerIfNeeded(AheadQueue& queue)
{
    if (!queue.ahead || queue.workerRunning || queue.pictures.empty())
        return;
    // Set before the pool runs the task, so a create() in between does not start a second worker.
    queue.workerRunning = true;
    QThreadPool::globalInstance()->start(decodeQueuedPictures);
}

} // namespace

DeferredPicture::DeferredPicture(QString resourcePath) : m_resourcePath(std::move(resourcePath)) {}

std::shared_ptr<DeferredPicture> DeferredPicture::create(const QString& resourcePath)
{
    // Raises before anything is queued.
    checkBuiltInPicture(resourcePath);
    auto picture = std::make_shared<DeferredPicture>(resourcePath);
    AheadQueue& queue = aheadQueue();
    const std::lock_guard lock(queue.mutex);
    queue.pictures.push_back(picture);
    startWorkerIfNeeded(queue);
    return picture;
}

QImage DeferredPicture::image()
{
    std::unique_lock lock(m_mutex);
    decode(lock);
    return m_image;
}

QString DeferredPicture::error()
{
    std::unique_lock lock(m_mutex);
    decode(lock);
    return m_error;
}

void DeferredPicture::decode(std::unique_lock<std::mutex>& lock)
{
    // Waiting releases the lock, which the decoding thread needs to store its result.
    if (m_state == State::Decoding)
        m_done.wait(lock, [this] { return m_state == State::Done; });
    if (m_state == State::Done)
        return;
    // Claims the decode before unlocking, so threads arriving during it wait.
    m_state = State::Decoding;
    lock.unlock();
    QImage image;
    QString error;
    try {
        image = loadBuiltInPicture(m_resourcePath).image;
    } catch (const Error& e) {
        error = e.message();
    }
    lock.lock();
    // Image, error and state change under one lock, so a woken waiter finds the result complete.
    m_image = std::move(image);
    m_error = std::move(error);
    m_state = State::Done;
    m_done.notify_all();
}

void decodeDeferredPicturesAhead()
{
    AheadQueue& queue = aheadQueue();
    const std::lock_guard lock(queue.mutex);
    if (queue.ahead)
        return;
    queue.ahead = true;
    // Pictures created before this call are already queued and may need a worker now.
    startWorkerIfNeeded(queue);
}

} // namespace saboq
