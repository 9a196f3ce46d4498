// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "Color.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QString>

namespace {

// Turns a TColor into a colour the toolkit can draw or a name a screen reader can say. System
// colours are looked up in the application palette at each call, so they follow palette changes;
// other values are unpacked byte by byte. Names are translated, except the hex form that colours
// without a name get.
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
    case clBtnHighlight:
        return QPalette::Light;
    case clBtnFace:
    // A system colour without a case takes the button face's colour.
    default:
        return QPalette::Button;
    }
}

} // namespace

QColor toQColor(TColor Color)
{
    if (Color & clSystemColor)
        return QApplication::palette().color(roleOf(Color));
    // clYellow, 0x0000FFFF, gives red 255, green 255, blue 0; bits 24 to 30 are ignored.
    return QColor(int(Color & 0xFF), int((Color >> 8) & 0xFF), int((Color >> 16) & 0xFF));
}

QString colourName(TColor Color)
{
    const char *Name = nullptr;
    switch (Color) {
    case clBlack:
        Name = QT_TRANSLATE_NOOP("Colour", "Black");
        break;
    case clLime:
        Name = QT_TRANSLATE_NOOP("Colour", "Green");
        break;
    case clRed:
        Name = QT_TRANSLATE_NOOP("Colour", "Red");
        break;
    case clYellow:
        Name = QT_TRANSLATE_NOOP("Colour", "Yellow");
        break;
    case clWhite:
        Name = QT_TRANSLATE_NOOP("Colour", "White");
        break;
    case clBtnFace:
        Name = QT_TRANSLATE_NOOP("Colour", "Button face");
        break;
    default:
        return toQColor(Color).name();
    }
    // The macro above only marks the names for translation; the lookup happens here.
    return QCoreApplication::translate("Colour", Name);
}
