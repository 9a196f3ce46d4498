// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "Form.h"

#include "Announcer.h"

#include "platform/core/Dispatch.h"

TForm::TForm() : TWinControl(this) {}

void TForm::SetClientBounds(int Left, int Top, int ClientWidth, int ClientHeight)
{
    resize(ClientWidth, ClientHeight);
    move(Left, Top);
}

bool TForm::DoCreate()
{
    if (!OnCreate)
        return true;
    return dispatchNotification(this, [this] { OnCreate(this); });
}

void TForm::Free()
{
    hide();
    if (OnDestroy)
        dispatchNotification(this, [this] { OnDestroy(this); });
    delete this;
}

bool TForm::event(QEvent *Event)
{
    return eventGuarded(Event, [this](QEvent *E) { return QWidget::event(E); });
}

void TForm::resizeEvent(QResizeEvent *Event)
{
    guardBoundary(this, [&] {
        QWidget::resizeEvent(Event);
        alignChildren(this);
    });
}

void TForm::showEvent(QShowEvent *Event)
{
    guardBoundary(this, [&] {
        QWidget::showEvent(Event);
        // With no control focused, the focus starts on the first control in tab order.
        if (!focusWidget())
            focusNextPrevChild(true);
    });
}

void TForm::Announce(const QString &Text)
{
    if (!FAnnouncer)
        FAnnouncer = new TAnnouncer(this);
    FAnnouncer->Say(Text);
}
