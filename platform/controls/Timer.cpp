// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "Timer.h"

#include "Control.h"

TTimer::TTimer(QObject *Parent) : QObject(Parent)
{
    FTimer.setTimerType(Qt::PreciseTimer);
    FTimer.setInterval(1000);
    connect(&FTimer, &QTimer::timeout, this, [this] {
        // A tick already queued when the timer was switched off is not delivered.
        if (FEnabled && OnTimer)
            dispatchNotification(this, [this] { OnTimer(this); });
    });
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
    if (FTimer.interval() == Milliseconds)
        return;
    FTimer.setInterval(Milliseconds);
    restart();
}

void TTimer::restart()
{
    FTimer.stop();
    if (FEnabled && FTimer.interval() > 0)
        FTimer.start();
}
