// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "Timer.h"

#include "platform/core/Dispatch.h"

#include <QTimerEvent>

#include <algorithm>
#include <thread>

TTimer::TTimer(QObject *Parent) : QObject(Parent)
{
    restart();
}

void TTimer::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    try {
        restart();
    } catch (...) {
        // It runs exactly while it says it is on.
        FEnabled = false;
        FTimer.stop();
        throw;
    }
}

void TTimer::SetInterval(int Milliseconds)
{
    if (FInterval == Milliseconds)
        return;
    FInterval = Milliseconds;
    restart();
}

using namespace std::chrono;

namespace {

// The loop wakes for timers in whole milliseconds, up to one late, and a little later under
// load; waking this much early and sleeping out the rest keeps each tick on time.
constexpr auto WakeEarly = milliseconds(2);

} // namespace

void TTimer::restart()
{
    FTimer.stop();
    if (FEnabled && FInterval > 0)
        wakeBefore(steady_clock::now() + milliseconds(FInterval));
}

void TTimer::wakeBefore(steady_clock::time_point Deadline)
{
    FDeadline = Deadline;
    const auto Wait = duration_cast<milliseconds>(Deadline - WakeEarly - steady_clock::now());
    FTimer.start(int(std::max<milliseconds::rep>(0, Wait.count())), Qt::PreciseTimer, this);
}

void TTimer::timerEvent(QTimerEvent *Event)
{
    guardBoundary(this, [&] { tick(Event); });
}

void TTimer::tick(QTimerEvent *Event)
{
    if (Event->timerId() != FTimer.timerId()) {
        QObject::timerEvent(Event);
        return;
    }
    // A tick already queued when the timer was switched off is not delivered.
    if (!FEnabled)
        return;
    if (FDeadline - steady_clock::now() > WakeEarly) {
        wakeBefore(FDeadline); // woken too early, as after a clock change: wait again
        return;
    }
    std::this_thread::sleep_until(FDeadline);
    // The next period counts from this one's deadline, so ticks do not drift.
    wakeBefore(FDeadline + milliseconds(FInterval));
    if (OnTimer)
        dispatchNotification(this, [this] { OnTimer(this); });
}
