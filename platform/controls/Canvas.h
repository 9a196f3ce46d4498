// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "Color.h"

#include "platform/core/Object.h"

class QPainter;

// A colour to fill with.
class TBrush : public TObject
{
public:
    TColor Color = clWhite;
};

// A rectangle in a control's pixels; Right and Bottom lie just outside it.
struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    friend bool operator==(const TRect &, const TRect &) = default;
};

// The drawing surface handed to owner-drawing handlers, over the toolkit's painter.
class TCanvas : public TObject
{
public:
    explicit TCanvas(QPainter *Painter) : FPainter(Painter) {}

    TBrush Brush;

    // Every line below is one pixel wide as designed, which on the screen is the same whole
    // number of device pixels on every side at any scale: max(1, round(scale)).

    void FillRect(const TRect &Rect);
    // One pixel wide, along the inside edge of Rect.
    void FrameRect(const TRect &Rect);
    // A bevel one pixel wide, Inset lines inside the edge of Rect (0: along the edge itself):
    // TopLeft on the top and left sides, BottomRight on the bottom and right ones.
    void Frame3D(const TRect &Rect, int Inset, TColor TopLeft, TColor BottomRight);
    // The focus mark: a dotted line that inverts the pixels along the inside edge of Rect.
    void DrawFocusRect(const TRect &Rect);

private:
    QPainter *FPainter;
};
