#pragma once

#include "Brush.h"

class QPainter;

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

    void FillRect(const TRect &Rect);
    // One pixel wide, along the inside edge of Rect.
    void FrameRect(const TRect &Rect);
    // The focus mark: a dotted line that inverts the pixels along the inside edge of Rect.
    void DrawFocusRect(const TRect &Rect);

private:
    QPainter *FPainter;
};
