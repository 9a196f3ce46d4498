// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "platform/core/Object.h"

#include <cstdint>

class QColor;
class QPainter;
class QString;

// 0x00BBGGRR, red in the low byte. System colours are 0x80000000 plus the system colour index
// and take the toolkit palette's current colour when drawn.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x00000000;
inline constexpr TColor clLime = 0x0000FF00;
inline constexpr TColor clRed = 0x000000FF;
inline constexpr TColor clYellow = 0x0000FFFF;
inline constexpr TColor clWhite = 0x00FFFFFF;

inline constexpr TColor clSystemColor = 0x80000000;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;

QColor toQColor(TColor Color);
// The colour's name as a person would say it ("Green" for clLime), for screen readers.
QString colourName(TColor Color);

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

// Handed to owner-drawing handlers.
class TCanvas : public TObject
{
public:
    explicit TCanvas(QPainter *Painter) : FPainter(Painter) {}

    TBrush Brush;

    // Lines are max(1, round(scale)) device pixels wide, the same on every side at any scale.

    void FillRect(const TRect &Rect);
    // One pixel wide, along the inside edge of Rect.
    void FrameRect(const TRect &Rect);
    // Inset lines inside Rect's edge; TopLeft on the top and left, BottomRight on the others.
    void Frame3D(const TRect &Rect, int Inset, TColor TopLeft, TColor BottomRight);
    // A dotted line inverting the pixels along the inside edge of Rect.
    void DrawFocusRect(const TRect &Rect);

private:
    QPainter *FPainter;
};
