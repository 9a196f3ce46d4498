// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "platform/core/Method.h"

#include <QBasicTimer>
#include <QObject>

#include <chrono>

// Calls OnTimer, with itself as Sender, every Interval milliseconds while it is enabled.
class TTimer : public QObject, public TObject
{
    Q_OBJECT

public:
    explicit TTimer(QObject *Parent);

    bool Enabled() const { return FEnabled; }
    // Switching on starts a full period; switching to the state it already has changes nothing.
    void SetEnabled(bool Value);

    int Interval() const { return FInterval; }
    // A new interval restarts the period of a running timer.
    void SetInterval(int Milliseconds);

    TNotifyEvent OnTimer;

protected:
    void timerEvent(QTimerEvent *Event) override;

private:
    void tick(QTimerEvent *Event);
    void restart();
    void wakeBefore(std::chrono::steady_clock::time_point Deadline);

    QBasicTimer FTimer;
    std::chrono::steady_clock::time_point FDeadline;
    bool FEnabled = true;
    int FInterval = 1000;
};
