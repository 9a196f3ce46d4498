// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "Canvas.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// Draws in the device's own pixels while it lives. In logical pixels a one-pixel line at scale
// 1.25 or 1.5 covers one device pixel on one side and two on the other.
class DevicePixels
{
public:
    explicit DevicePixels(QPainter *Painter)
        : FPainter(Painter),
          FSaved(Painter->worldTransform()),
          FToDevice(Painter->deviceTransform())
    {
        Painter->setWorldTransform(FToDevice.inverted() * FSaved);
    }
    ~DevicePixels() { FPainter->setWorldTransform(FSaved); }
    DevicePixels(const DevicePixels &) = delete;
    DevicePixels &operator=(const DevicePixels &) = delete;

    // Where Rect lies on the device, each edge on the nearest pixel boundary, so rectangles
    // that share an edge share it there too: no gap, no overlap.
    QRect map(const TRect &Rect) const
    {
        const QPointF TopLeft = FToDevice.map(QPointF(Rect.Left, Rect.Top));
        const QPointF BottomRight = FToDevice.map(QPointF(Rect.Right, Rect.Bottom));
        return QRect(QPoint(edge(TopLeft.x()), edge(TopLeft.y())),
                     QPoint(edge(BottomRight.x()) - 1, edge(BottomRight.y()) - 1));
    }

    // A line one logical pixel wide, in whole device pixels.
    int lineWidth() const { return std::max(1, edge(FToDevice.m11())); }

private:
    // Far rows come clamped to 2^29 logical pixels, which is past the int range at a scale of 4
    // and above: edges are held within +-2^30, still far out of any surface, so that the sizes
    // made from them fit in an int too.
    static int edge(qreal X)
    {
        constexpr qreal Far = qreal(1 << 30) - 1;
        return int(std::clamp(std::floor(X + 0.5), -Far, Far));
    }

    QPainter *FPainter;
    QTransform FSaved;
    QTransform FToDevice;
};

// The four sides of the ring Width wide along the inside of Area: top, bottom, left, right.
// Top and bottom run the full width; left and right fit between them.
std::array<QRect, 4> ringSides(const QRect &Area, int Width)
{
    const int W = std::min({Width, Area.width(), Area.height()});
    return {QRect(Area.left(), Area.top(), Area.width(), W),
            QRect(Area.left(), Area.bottom() - W + 1, Area.width(), W),
            QRect(Area.left(), Area.top(), W, Area.height()),
            QRect(Area.right() - W + 1, Area.top(), W, Area.height())};
}

// Squares of Size along a side Length long: where square I begins (I from 0 to count), the last
// one ending flush with the far edge. Worked out one at a time, so a side far longer than the
// surface costs nothing to describe.
int squareCount(int Length, int Size)
{
    return (Length > Size ? (Length - 1) / Size : 0) + 1;
}

int squareStart(int I, int Length, int Size)
{
    const int Whole = squareCount(Length, Size) - 1;
    return I < Whole ? I * Size : I == Whole ? std::max(0, Length - Size) : Length;
}

// The squares from First to Last (clamped to Count) that can touch the span From..To, both
// counted from the side's start; one square of margin, since the last two are not whole.
std::pair<int, int> squaresOver(int From, int To, int Size, int Count)
{
    return {std::clamp(From / Size - 2, 0, Count - 1), std::clamp(To / Size + 2, 0, Count - 1)};
}

} // namespace

void TCanvas::FillRect(const TRect &Rect)
{
    const DevicePixels Device(FPainter);
    FPainter->fillRect(Device.map(Rect), toQColor(Brush.Color));
}

void TCanvas::FrameRect(const TRect &Rect)
{
    const DevicePixels Device(FPainter);
    const QRect Area = Device.map(Rect);
    if (Area.isEmpty())
        return;
    const QColor Color = toQColor(Brush.Color);
    for (const QRect &Side : ringSides(Area, Device.lineWidth()))
        FPainter->fillRect(Side, Color);
}

void TCanvas::Frame3D(const TRect &Rect, int Inset, TColor TopLeft, TColor BottomRight)
{
    const DevicePixels Device(FPainter);
    const int Width = Device.lineWidth();
    const QRect Area =
        Device.map(Rect).adjusted(Inset * Width, Inset * Width, -Inset * Width, -Inset * Width);
    if (Area.isEmpty())
        return;
    const auto [Top, Bottom, Left, Right] = ringSides(Area, Width);
    // The bottom and right sides take the top-right and bottom-left corners.
    FPainter->fillRect(Top, toQColor(TopLeft));
    FPainter->fillRect(Left, toQColor(TopLeft));
    FPainter->fillRect(Bottom, toQColor(BottomRight));
    FPainter->fillRect(Right, toQColor(BottomRight));
}

void TCanvas::DrawFocusRect(const TRect &Rect)
{
    const DevicePixels Device(FPainter);
    const QRect Area = Device.map(Rect);
    if (Area.isEmpty())
        return;
    FPainter->save();
    // White "difference" inverts what is below, so the mark shows on any strip colour.
    FPainter->setCompositionMode(QPainter::CompositionMode_Difference);
    // Every other square of one line width, walking once round the edge from the top left. Only
    // the squares on the surface are drawn, so a row far taller than the view costs no more than
    // one that fits; a square's step is its place on the whole walk, which keeps the dots in phase.
    const int Size = Device.lineWidth();
    const int Columns = squareCount(Area.width(), Size), Rows = squareCount(Area.height(), Size);
    const QRect Surface =
        Device.map(TRect{0, 0, FPainter->device()->width(), FPainter->device()->height()});
    const auto [FirstColumn, LastColumn] =
        squaresOver(Surface.left() - Area.left(), Surface.right() - Area.left(), Size, Columns);
    const auto [FirstRow, LastRow] =
        squaresOver(Surface.top() - Area.top(), Surface.bottom() - Area.top(), Size, Rows);
    auto dot = [&](std::int64_t Step, int Column, int Row) {
        if (Step % 2 != 0)
            return;
        const int X = squareStart(Column, Area.width(), Size);
        const int Y = squareStart(Row, Area.height(), Size);
        FPainter->fillRect(
            QRect(QPoint(Area.left() + X, Area.top() + Y),
                  QPoint(Area.left() + squareStart(Column + 1, Area.width(), Size) - 1,
                         Area.top() + squareStart(Row + 1, Area.height(), Size) - 1)),
            Qt::white);
    };
    const std::int64_t Across = Columns - 1, Down = Rows - 1;
    if (FirstRow == 0)
        for (int Column = FirstColumn; Column <= LastColumn; ++Column)
            dot(Column, Column, 0);
    if (LastColumn == Columns - 1)
        for (int Row = std::max(1, FirstRow); Row <= LastRow; ++Row)
            dot(Across + Row, Columns - 1, Row);
    if (Rows > 1 && LastRow == Rows - 1)
        for (int Column = FirstColumn; Column <= std::min(LastColumn, Columns - 2); ++Column)
            dot(Across + Down + (Across - Column), Column, Rows - 1);
    if (Columns > 1 && FirstColumn == 0)
        for (int Row = std::max(1, FirstRow); Row <= std::min(LastRow, Rows - 2); ++Row)
            dot(2 * Across + Down + (Down - Row), 0, Row);
    FPainter->restore();
}
