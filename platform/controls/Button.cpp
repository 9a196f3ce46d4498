// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "Button.h"

#include "platform/core/Dispatch.h"

// Sends presses to OnClick, looked up at each press, and toolkit events to the base button, both
// through guards.
TButton::TButton(QWidget *Parent) : QPushButton(Parent), TWinControl(this)
{
    // Keeps a dialog from making this its default button on focus.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick)
            dispatchNotification(this, [this] { OnClick(this); });
    });
}

bool TButton::event(QEvent *Event)
{
    return eventGuarded(Event, [this](QEvent *E) { return QPushButton::event(E); });
}
