#include "Canvas.h"

#include <algorithm>
#include <cstdint>

#include <QPainter>

namespace {

QRect toQRect(const TRect &Rect)
{
    return QRect(QPoint(Rect.Left, Rect.Top), QPoint(Rect.Right - 1, Rect.Bottom - 1));
}

} // namespace

void TCanvas::FillRect(const TRect &Rect)
{
    FPainter->fillRect(toQRect(Rect), toQColor(Brush.Color));
}

void TCanvas::FrameRect(const TRect &Rect)
{
    const QRect Area = toQRect(Rect);
    if (Area.isEmpty())
        return;
    const QColor Color = toQColor(Brush.Color);
    // Four one-pixel fills stay crisp at any device pixel ratio, unlike a stroked outline.
    FPainter->fillRect(QRect(Area.left(), Area.top(), Area.width(), 1), Color);
    FPainter->fillRect(QRect(Area.left(), Area.bottom(), Area.width(), 1), Color);
    FPainter->fillRect(QRect(Area.left(), Area.top(), 1, Area.height()), Color);
    FPainter->fillRect(QRect(Area.right(), Area.top(), 1, Area.height()), Color);
}

void TCanvas::DrawFocusRect(const TRect &Rect)
{
    const QRect Area = toQRect(Rect);
    if (Area.isEmpty())
        return;
    FPainter->save();
    // White "difference" inverts what is below, so the mark shows on any strip colour.
    FPainter->setCompositionMode(QPainter::CompositionMode_Difference);
    // Every other pixel, walking once round the edge from the top left corner. Only the part of
    // the walk on the surface is drawn, so a row far taller than the view costs no more than one
    // that fits; Step is a pixel's place on the whole walk, which keeps the dots in phase.
    const QRect Surface(0, 0, FPainter->device()->width(), FPainter->device()->height());
    const std::int64_t Width = Area.width();
    const std::int64_t Height = Area.height();
    auto dot = [&](std::int64_t Step, int X, int Y) {
        if (Step % 2 == 0)
            FPainter->fillRect(QRect(X, Y, 1, 1), Qt::white);
    };
    const int Left = std::max(Area.left(), Surface.left());
    const int Right = std::min(Area.right(), Surface.right());
    const int Top = std::max(Area.top() + 1, Surface.top());
    const int Bottom = std::min(Area.bottom(), Surface.bottom());
    if (Surface.top() <= Area.top() && Area.top() <= Surface.bottom())
        for (int X = Left; X <= Right; ++X)
            dot(X - Area.left(), X, Area.top());
    if (Surface.left() <= Area.right() && Area.right() <= Surface.right())
        for (int Y = Top; Y <= Bottom; ++Y)
            dot(Width + (Y - Area.top() - 1), Area.right(), Y);
    const std::int64_t AlongBottom = Width + Height - 1;
    if (Height > 1 && Surface.top() <= Area.bottom() && Area.bottom() <= Surface.bottom())
        for (int X = std::min(Right, Area.right() - 1); X >= Left; --X)
            dot(AlongBottom + (Area.right() - 1 - X), X, Area.bottom());
    const std::int64_t AlongLeft = AlongBottom + (Height > 1 ? Width - 1 : 0);
    if (Width > 1 && Surface.left() <= Area.left() && Area.left() <= Surface.right())
        for (int Y = std::min(Bottom, Area.bottom() - 1); Y >= Top; --Y)
            dot(AlongLeft + (Area.bottom() - 1 - Y), Area.left(), Y);
    FPainter->restore();
}
