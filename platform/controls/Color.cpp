// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "Color.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QString>

namespace {

QPalette::ColorRole roleOf(TColor SystemColor)
{
    switch (SystemColor) {
    case clWindow:
        return QPalette::Base;
    case clWindowText:
        return QPalette::WindowText;
    case clHighlight:
        return QPalette::Highlight;
    case clHighlightText:
        return QPalette::HighlightedText;
    case clBtnShadow:
        return QPalette::Dark;
    case clBtnText:
        return QPalette::ButtonText;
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
    switch (Color) {
    case clBlack:
        return QStringLiteral("Black");
    case clLime:
        return QStringLiteral("Green");
    case clRed:
        return QStringLiteral("Red");
    case clYellow:
        return QStringLiteral("Yellow");
    case clWhite:
        return QStringLiteral("White");
    case clBtnFace:
        return QStringLiteral("Button face");
    default:
        return toQColor(Color).name();
    }
}
