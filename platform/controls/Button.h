// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "Control.h"

#include "platform/core/Method.h"

#include <QPushButton>

// A push button that calls OnClick, with itself as Sender, when it is pressed.
class TButton : public QPushButton, public TWinControl
{
    Q_OBJECT

public:
    explicit TButton(QWidget *Parent);

    void SetCaption(const QString &Caption) { setText(Caption); }

    // Readable and assignable: what it holds when pressed is what is called.
    TNotifyEvent OnClick;

protected:
    bool event(QEvent *Event) override;
};
