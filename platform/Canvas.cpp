#include "Canvas.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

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
    static int edge(qreal X) { return int(std::floor(X + 0.5)); }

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

// Cut points along Length for squares of Size: the last square ends flush with the far edge.
std::vector<int> cells(int Length, int Size)
{
    std::vector<int> Cuts;
    for (int At = 0; At < Length - Size; At += Size)
        Cuts.push_back(At);
    Cuts.push_back(std::max(0, Length - Size));
    Cuts.push_back(Length);
    return Cuts;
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
    // Every other square of one line width, walking once round the edge.
    const int Size = Device.lineWidth();
    const std::vector<int> Xs = cells(Area.width(), Size), Ys = cells(Area.height(), Size);
    const int Columns = int(Xs.size()) - 1, Rows = int(Ys.size()) - 1;
    int Step = 0;
    auto dot = [&](int Column, int Row) {
        if (Step++ % 2 == 0)
            FPainter->fillRect(
                QRect(QPoint(Area.left() + Xs[Column], Area.top() + Ys[Row]),
                      QPoint(Area.left() + Xs[Column + 1] - 1, Area.top() + Ys[Row + 1] - 1)),
                Qt::white);
    };
    for (int Column = 0; Column < Columns; ++Column)
        dot(Column, 0);
    for (int Row = 1; Row < Rows; ++Row)
        dot(Columns - 1, Row);
    if (Rows > 1)
        for (int Column = Columns - 2; Column >= 0; --Column)
            dot(Column, Rows - 1);
    if (Columns > 1)
        for (int Row = Rows - 2; Row > 0; --Row)
            dot(0, Row);
    FPainter->restore();
}
