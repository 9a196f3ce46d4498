#include "Timer.h"

#include "Dispatch.h"

#include <QTimerEvent>

TTimer::TTimer(QObject *Parent) : QObject(Parent)
{
    restart();
}

void TTimer::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    restart();
}

void TTimer::SetInterval(int Milliseconds)
{
    if (FInterval == Milliseconds)
        return;
    FInterval = Milliseconds;
    restart();
}

void TTimer::restart()
{
    FTimer.stop();
    if (FEnabled && FInterval > 0)
        // The precise kind keeps the period to the millisecond; the coarse one may drift by 5 %.
        FTimer.start(FInterval, Qt::PreciseTimer, this);
}

void TTimer::timerEvent(QTimerEvent *Event)
{
    if (Event->timerId() != FTimer.timerId()) {
        QObject::timerEvent(Event);
        return;
    }
    // A tick already queued when the timer was switched off is not delivered.
    if (!FEnabled || !OnTimer)
        return;
    dispatchNotification(this, [this] { OnTimer(this); });
}
