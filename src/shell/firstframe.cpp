// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "firstframe.h"

#include <QEvent>
#include <QTimer>

namespace saboq {

namespace {

class FirstFrameWatch final : public QObject
{
public:
    FirstFrameWatch(QWidget& window, std::chrono::milliseconds latest, std::function<void()> work)
        : QObject(&window), m_work(std::move(work))
    {
        window.installEventFilter(this);
        m_latest.setSingleShot(true);
        connect(&m_latest, &QTimer::timeout, this, [this, &window] {
            window.removeEventFilter(this);
            run();
        });
        m_latest.start(latest);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window's children paint in the same pass and the pass ends with the flush to the
        // display; a queued call runs after it.
        if (event->type() == QEvent::Paint && m_latest.isActive()) {
            m_latest.stop();
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(this, &FirstFrameWatch::run, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void run()
    {
        m_work();
        deleteLater();
    }

    std::function<void()> m_work;
    QTimer m_latest;
};

} // namespace

void runAfterFirstFrame(QWidget& window, std::chrono::milliseconds latest, std::function<void()> work)
{
    new FirstFrameWatch(window, latest, std::move(work));
}

} // namespace saboq
