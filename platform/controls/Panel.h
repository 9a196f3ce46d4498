// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "Color.h"
#include "Control.h"

#include <QWidget>

class QAccessibleInterface;

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A plain surface in its own colour, framed by an outer and an inner bevel one pixel wide.
class TPanel : public QWidget, public TWinControl
{
    Q_OBJECT

public:
    explicit TPanel(QWidget *Parent);

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

    TBevelCut BevelOuter = bvRaised;
    TBevelCut BevelInner = bvNone;

protected:
    bool event(QEvent *Event) override;
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    TColor FColor = clBtnFace;
};

// What screen readers see of Object if it is a panel (its colour), else null; installed by
// installAccessibleFactories.
QAccessibleInterface *panelAccessibleFactory(const QString &Key, QObject *Object) noexcept;
