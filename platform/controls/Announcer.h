// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QString>

// Tells a screen reader what just happened, without drawing anything and without moving the
// focus: an invisible notification that is shown afresh for every message.
class TAnnouncer : public QObject
{
    Q_OBJECT

public:
    explicit TAnnouncer(QObject *Owner);

    // The last message, for whoever reads the notification.
    QString Text() const { return FText; }
    void Say(const QString &Text);

private:
    QString FText;
};
