// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "eventloop.h"

#include <QCoreApplication>
#include <QTimer>

namespace saboq::test {

namespace {
// An exit code the program never uses, for a trigger that did not end the loop.
constexpr int kNoEnd = 77;
} // namespace

int runEventLoop(int timeoutMs, int timeoutCode)
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, qApp,
                     [timeoutCode] { QCoreApplication::exit(timeoutCode); });
    watchdog.start(timeoutMs);
    return QCoreApplication::exec();
}

bool endsProgram(const std::function<void()>& trigger, int timeoutMs)
{
    QTimer::singleShot(0, qApp, trigger);
    return runEventLoop(timeoutMs, kNoEnd) == 0;
}

} // namespace saboq::test
