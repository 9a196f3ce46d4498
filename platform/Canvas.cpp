#include "Canvas.h"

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
    // Every other pixel, walking once round the edge.
    int Step = 0;
    auto dot = [&](int X, int Y) {
        if (Step++ % 2 == 0)
            FPainter->fillRect(QRect(X, Y, 1, 1), Qt::white);
    };
    for (int X = Area.left(); X <= Area.right(); ++X)
        dot(X, Area.top());
    for (int Y = Area.top() + 1; Y <= Area.bottom(); ++Y)
        dot(Area.right(), Y);
    if (Area.height() > 1)
        for (int X = Area.right() - 1; X >= Area.left(); --X)
            dot(X, Area.bottom());
    if (Area.width() > 1)
        for (int Y = Area.bottom() - 1; Y > Area.top(); --Y)
            dot(Area.left(), Y);
    FPainter->restore();
}
