// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "Keys.h"

#include <QKeyEvent>

// Translates a toolkit key press into the virtual-key code and modifier bits that key handlers
// take. Both functions only read the event and keep no state, so they can be called in either
// order.
std::uint16_t virtualKeyOf(const QKeyEvent *Event)
{
    const int Key = Event->key();
    if ((Key >= Qt::Key_0 && Key <= Qt::Key_9) || (Key >= Qt::Key_A && Key <= Qt::Key_Z))
        return static_cast<std::uint16_t>(Key); // the same codes as ASCII
    // The toolkit numbers these keys in sequence, so F5 gives 112 + 4 = 116.
    if (Key >= Qt::Key_F1 && Key <= Qt::Key_F24)
        return static_cast<std::uint16_t>(VK_F1 + (Key - Qt::Key_F1));
    switch (Key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    // Shift+Tab arrives as Backtab; ssShift still tells it from a plain Tab.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    default:
        // On 0, TListBox skips OnKeyDown and leaves the press to its base class.
        return 0;
    }
}

TShiftState shiftStateOf(const QKeyEvent *Event)
{
    // Modifiers combine: Ctrl+Shift gives 0x04 | 0x01 = 0x05. Others, such as Meta, are dropped.
    const Qt::KeyboardModifiers Modifiers = Event->modifiers();
    TShiftState Shift = 0;
    if (Modifiers & Qt::ShiftModifier)
        Shift |= ssShift;
    if (Modifiers & Qt::AltModifier)
        Shift |= ssAlt;
    if (Modifiers & Qt::ControlModifier)
        Shift |= ssCtrl;
    return Shift;
}
