// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "ListBox.h"

#include "platform/core/Dispatch.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScopeGuard>

#include <algorithm>
#include <exception>

// Painting and invalidation: only the rows in view are ever painted, whatever the count.

void TListBox::SetColor(TColor Value)
{
    FColor = Value;
    viewport()->update();
}

void TListBox::SetItemHeight(int Value)
{
    FItemHeight = std::max(1, Value);
    updateScrollBar();
    viewport()->update();
}

void TListBox::Repaint()
{
    FPending = QRegion();
    repaintNow([this] { viewport()->repaint(); });
}

void TListBox::Update()
{
    if (FPending.isEmpty())
        return;
    const QRegion Pending = FPending;
    FPending = QRegion();
    repaintNow([&] { viewport()->repaint(Pending); });
}

void TListBox::invalidate(const QRect &Area)
{
    const QRect InView = Area & viewport()->rect();
    if (InView.isEmpty())
        return; // out of view: nothing to paint, whatever the number of entries
    FPending += InView;
    viewport()->update(InView);
}

void TListBox::invalidateItem(int Index)
{
    if (Index < 0)
        return;
    const TRect R = ItemRect(Index);
    invalidate(QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top));
}

void TListBox::scrollContentsBy(int, int)
{
    guardBoundary(this, [this] {
        invalidate(viewport()->rect());
        // Other entries came into view; a screen reader learns of those whose words changed
        // unseen.
        ItemTextsChanged();
    });
}

void TListBox::paintEvent(QPaintEvent *Event)
{
    paintGuarded([&] { paintEntries(Event); });
}

void TListBox::paintEntries(QPaintEvent *Event)
{
    QPainter Painter(viewport());
    // What could not be painted stays pending.
    if (!paintCanBegin(Painter))
        return;
    FPending -= Event->region();
    TCanvas Surface(&Painter);
    const QRect Area = Event->rect();
    // Where there is no entry, the list's own colour shows.
    Painter.fillRect(Area, toQColor(FColor));

    const int First = TopIndex() + std::max(0, Area.top()) / FItemHeight;
    const int Last = std::min(Items.Count() - 1, TopIndex() + Area.bottom() / FItemHeight);
    Canvas = &Surface;
    const auto NoCanvas = qScopeGuard([this] { Canvas = nullptr; });
    // An entry that cannot be drawn does not keep the others from being drawn; the first
    // failure is the paint's.
    std::exception_ptr DrawFailure;
    for (int Index = First; Index <= Last; ++Index) {
        const TRect Rect = ItemRect(Index);
        TOwnerDrawState State = 0;
        if (Index == FItemIndex)
            State |= odSelected;
        if (Index == FCaret && hasFocus())
            State |= odFocused;
        Surface.Brush.Color = (State & odSelected) ? clHighlight : FColor;
        if (OnDrawItem) {
            try {
                OnDrawItem(this, Index, Rect, State);
            } catch (...) {
                if (!DrawFailure)
                    DrawFailure = std::current_exception();
            }
        } else {
            Surface.FillRect(Rect);
            Painter.setPen(toQColor((State & odSelected) ? clHighlightText : clWindowText));
            Painter.drawText(
                QRect(Rect.Left + 2, Rect.Top, Rect.Right - Rect.Left - 2, Rect.Bottom - Rect.Top),
                Qt::AlignVCenter | Qt::AlignLeft, Items.Strings(Index));
        }
    }
    if (hasFocus())
        Surface.DrawFocusRect(ItemRect(FCaret));
    if (DrawFailure)
        std::rethrow_exception(DrawFailure);
}
