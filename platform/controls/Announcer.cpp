// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "Announcer.h"

#include <QAccessible>

TAnnouncer::TAnnouncer(QObject *Owner) : QObject(Owner) {}

void TAnnouncer::Say(const QString &Text)
{
    // Kept even when nobody listens, and set before the event because its receiver may ask for
    // Text() at once.
    FText = Text;
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent Shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&Shown);
}
