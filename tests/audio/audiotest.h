// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/audioservice.h"

#include <QEvent>
#include <QObject>
#include <QString>
#include <QThread>
#include <vector>

namespace saboq::test {

inline QString audioFixture(const QString& name)
{
    return qEnvironmentVariable("SABOQ_TEST_FIXTURES") + QLatin1String("/audio/") + name;
}

// Keeps every completion notice it receives, with the thread it arrived on.
class CompletionRecorder final : public QObject
{
public:
    struct Notice
    {
        ClipHandle handle = 0;
        AudioResult result = AudioResult::Ok;
        QThread* thread = nullptr;
    };

    std::vector<Notice> notices;

protected:
    void customEvent(QEvent* event) override
    {
        if (event->type() != ClipCompletedEvent::eventType())
            return;
        const auto* completed = static_cast<ClipCompletedEvent*>(event);
        notices.push_back({completed->handle(), completed->result(), QThread::currentThread()});
    }
};

} // namespace saboq::test
