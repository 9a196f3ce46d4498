// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "platform/core/Object.h"

#include <QTimer>

class TTimer : public QObject, public TObject
{
    Q_OBJECT

public:
    explicit TTimer(QObject *Parent);

    bool Enabled() const { return FEnabled; }
    // Switching on starts a full period; switching to the state it already has changes nothing.
    void SetEnabled(bool Value);

    int Interval() const { return FTimer.interval(); }
    // A new interval restarts the period of a running timer.
    void SetInterval(int Milliseconds);

    TNotifyEvent OnTimer;

private:
    void restart();

    // Precise: the loop's coarse timers may fire up to 5 % of the period early or late.
    QTimer FTimer;
    bool FEnabled = true;
};
