// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "Object.h"

class QWidget;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// What every windowed control of the platform offers, over the toolkit widget it is.
class TWinControl : public TObject
{
public:
    explicit TWinControl(QWidget *Widget) : FWidget(Widget) {}

    QWidget *widget() const { return FWidget; }

    void SetBounds(int Left, int Top, int Width, int Height);

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);

    // Invalidates the whole control and paints it before returning.
    virtual void Repaint();
    // Paints whatever is pending before returning, invalidating nothing new.
    virtual void Update();

    void SetFocus();
    bool Focused() const;

    // Docks Parent's aligned children: top and bottom edges first, then left and right, and
    // what remains to alClient; each group in the order the children were made.
    static void alignChildren(QWidget *Parent);

private:
    QWidget *FWidget;
    TAlign FAlign = alNone;
};
