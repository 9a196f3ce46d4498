// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "Graphics.h"

#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>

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

    // Edges snap to device pixels, so rectangles sharing an edge share it: no gap, no overlap.
    QRect map(const TRect &Rect) const
    {
        const QPointF TopLeft = FToDevice.map(QPointF(Rect.Left, Rect.Top));
        const QPointF BottomRight = FToDevice.map(QPointF(Rect.Right, Rect.Bottom));
        return QRect(QPoint(edge(TopLeft.x()), edge(TopLeft.y())),
                     QPoint(edge(BottomRight.x()) - 1, edge(BottomRight.y()) - 1));
    }

    int lineWidth() const { return std::max(1, edge(FToDevice.m11())); }

private:
    // Far rows come clamped to 2^29 logical pixels, past int range at scale 4 and up; +-2^30
    // keeps edges, and sizes made from them, in an int.
    static int edge(qreal X)
    {
        constexpr qreal Far = qreal(1 << 30) - 1;
        return int(std::clamp(std::floor(X + 0.5), -Far, Far));
    }

    QPainter *FPainter;
    QTransform FSaved;
    QTransform FToDevice;
};

// Top and bottom run the full width; left and right fit between them.
std::array<QRect, 4> ringSides(const QRect &Area, int Width)
{
    const int W = std::min({Width, Area.width(), Area.height()});
    return {QRect(Area.left(), Area.top(), Area.width(), W),
            QRect(Area.left(), Area.bottom() - W + 1, Area.width(), W),
            QRect(Area.left(), Area.top(), W, Area.height()),
            QRect(Area.right() - W + 1, Area.top(), W, Area.height())};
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
    // Every other square of one line width, walking once round the edge from the top left. The
    // last square of a side ends flush with its far edge, and the one before it is cut short.
    const int Size = Device.lineWidth();
    const auto squares = [Size](int Length) { return Length > Size ? (Length - 1) / Size : 0; };
    const int Across = squares(Area.width()), Down = squares(Area.height());
    const auto start = [Size](int I, int Last, int Length) {
        return I < Last ? I * Size : I == Last ? std::max(0, Length - Size) : Length;
    };
    int Step = 0;
    const auto walk = [&](int Column, int Row) {
        if (Step++ % 2 != 0)
            return;
        const int X = start(Column, Across, Area.width()), Y = start(Row, Down, Area.height());
        FPainter->fillRect(QRect(Area.left() + X, Area.top() + Y,
                                 start(Column + 1, Across, Area.width()) - X,
                                 start(Row + 1, Down, Area.height()) - Y),
                           Qt::white);
    };
    for (int Column = 0; Column <= Across; ++Column)
        walk(Column, 0);
    for (int Row = 1; Row <= Down; ++Row)
        walk(Across, Row);
    for (int Column = Across - 1; Down > 0 && Column >= 0; --Column)
        walk(Column, Down);
    for (int Row = Down - 1; Across > 0 && Row >= 1; --Row)
        walk(0, Row);
    FPainter->restore();
}

namespace {

QPalette::ColorRole roleOf(TColor SystemColor)
{
    switch (SystemColor) {
    case clWindow:
        return QPalette::Base;
    case clHighlight:
        return QPalette::Highlight;
    case clBtnShadow:
        return QPalette::Dark;
    case clBtnHighlight:
        return QPalette::Light;
    case clBtnFace:
    default:
        return QPalette::Button;
    }
}

} // namespace

QColor toQColor(TColor Color)
{
    if (Color & clSystemColor)
        return QApplication::palette().color(roleOf(Color));
    return QColor(int(Color & 0xFF), int((Color >> 8) & 0xFF), int((Color >> 16) & 0xFF));
}

QString colourName(TColor Color)
{
    // The three are the colour buttons' captions, which stay as they are in every language: a
    // sentence names a colour by the word on its button.
    switch (Color) {
    case clLime:
        return QStringLiteral("Green");
    case clRed:
        return QStringLiteral("Red");
    case clYellow:
        return QStringLiteral("Yellow");
    case clBtnFace:
        //: The colour of buttons and of the empty list, which the colour panel shows at start.
        return QCoreApplication::translate("Colour", "Button face");
    default:
        return toQColor(Color).name();
    }
}
