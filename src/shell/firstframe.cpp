// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "firstframe.h"

#include <QEvent>

namespace saboq {

namespace {

class FirstFrameWatch final : public QObject
{
public:
    FirstFrameWatch(QWidget& window, std::function<void()> work) : QObject(&window), m_work(std::move(work))
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window's children paint in the same pass and the pass ends with the flush to the
        // display; a queued call runs after it.
        if (event->type() == QEvent::Paint && !m_queued) {
            m_queued = true;
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_work();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> m_work;
    bool m_queued = false;
};

} // namespace

void runAfterFirstFrame(QWidget& window, std::function<void()> work)
{
    new FirstFrameWatch(window, std::move(work));
}

} // namespace saboq
