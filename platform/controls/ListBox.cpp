// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "ListBox.h"

#include <QAccessible>
#include <QToolTip>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>

namespace {

// Offsets overflow int long before indexes do; clamped far out of view, yet where sizes made from
// them still fit.
int clampedOffset(std::int64_t Y)
{
    constexpr std::int64_t FarAway = std::int64_t(1) << 29;
    return static_cast<int>(std::clamp(Y, -FarAway, FarAway));
}

} // namespace

// ---- the entries

void TListBoxStrings::checkIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

int TListBoxStrings::AddObject(const QString &Text, TObject *Object)
{
    FObjects.Expand();
    if (!Text.isEmpty() && FTexts.empty())
        FTexts.resize(std::size_t(FObjects.Count()));
    const int Index = Count();
    try {
        if (!FTexts.empty())
            FTexts.push_back(Text);
        FObjects.Add(Object);
        FList->entryAdded(Index);
    } catch (...) {
        // Taken back, so the caller knows for sure the entry is not there.
        if (FTexts.size() > std::size_t(Index))
            FTexts.pop_back();
        if (FObjects.Count() > Index) {
            FObjects.Delete(Index);
            FList->entryRemoved(Index);
        }
        throw;
    }
    return Index;
}

QString TListBoxStrings::Strings(int Index) const
{
    checkIndex(Index);
    return FTexts.empty() ? QString() : FTexts[static_cast<std::size_t>(Index)];
}

TObject *TListBoxStrings::Objects(int Index) const
{
    checkIndex(Index);
    return static_cast<TObject *>(FObjects.Items(Index));
}

void TListBoxStrings::Delete(int Index)
{
    checkIndex(Index);
    FObjects.Delete(Index);
    if (!FTexts.empty())
        FTexts.erase(FTexts.begin() + Index);
    FList->entryRemoved(Index);
}

void TListBoxStrings::Clear()
{
    // Give the memory back: a million entries are worth returning.
    std::vector<QString>().swap(FTexts);
    FObjects.Clear();
    FList->entriesCleared();
}

// ---- the list box

TListBox::TListBox(QWidget *Parent) : QAbstractScrollArea(Parent), TWinControl(this)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(1);
    // Every pixel is painted by paintEvent; nothing needs erasing first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

TListBox::~TListBox()
{
    emit listGone();
}

void TListBox::entryAdded(int Index)
{
    updateScrollBar();
    invalidateItem(Index);
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent Added(this,
                                               QAccessibleTableModelChangeEvent::RowsInserted);
        Added.setFirstRow(Index);
        Added.setLastRow(Index);
        QAccessible::updateAccessibility(&Added);
    }
}

void TListBox::entryRemoved(int Index) noexcept
{
    // The entry is gone already, so failing to show it must not report the removal as failed;
    // the whole view is repainted instead, if even that can be done.
    try {
        followRemoval(Index);
    } catch (...) {
        try {
            viewport()->update();
        } catch (...) {}
    }
}

void TListBox::followRemoval(int Index)
{
    emit rowRemoved(Index);
    if (FItemIndex == Index)
        FItemIndex = -1;
    else if (FItemIndex > Index)
        --FItemIndex;
    if (FCaret > Index)
        --FCaret;
    FCaret = std::clamp(FCaret, 0, std::max(0, Items.Count() - 1));
    // The selection frame and the focus mark may now belong to a row above the removed one.
    invalidate(viewport()->rect());
    updateScrollBar();
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent Removed(this,
                                                 QAccessibleTableModelChangeEvent::RowsRemoved);
        Removed.setFirstRow(Index);
        Removed.setLastRow(Index);
        QAccessible::updateAccessibility(&Removed);
    }
}

void TListBox::entriesCleared() noexcept
{
    FItemIndex = -1;
    FCaret = 0;
    // As with a removal: the entries are gone, and showing it must not report failure.
    try {
        followClearing();
    } catch (...) {
        try {
            viewport()->update();
        } catch (...) {}
    }
}

void TListBox::followClearing()
{
    emit rowsCleared();
    updateScrollBar();
    invalidate(viewport()->rect());
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent Reset(this, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&Reset);
    }
}

// ---- painting and invalidation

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

void TListBox::RepaintNow()
{
    FPending = QRegion();
    paintAndThrow([this] { viewport()->repaint(); });
}

void TListBox::PaintPendingNow()
{
    if (FPending.isEmpty())
        return;
    const QRegion Pending = FPending;
    FPending = QRegion();
    paintAndThrow([&] { viewport()->repaint(Pending); });
}

void TListBox::invalidate(const QRect &Area)
{
    const QRect InView = Area & viewport()->rect();
    if (InView.isEmpty())
        return; // nothing to paint, however many entries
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
        // A screen reader learns of rows come into view whose words changed unseen.
        RefreshItemTexts();
    });
}

// Reached through viewportEvent, whose guard keeps what a paint throws from the toolkit.
void TListBox::paintEvent(QPaintEvent *Event)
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
        try {
            if (OnDrawItem)
                OnDrawItem(this, Index, Rect, State);
        } catch (...) {
            if (!DrawFailure)
                DrawFailure = std::current_exception();
        }
    }
    if (hasFocus())
        Surface.DrawFocusRect(ItemRect(FCaret));
    if (DrawFailure)
        std::rethrow_exception(DrawFailure);
}

// ---- words, selection, scrolling, focus, mouse and keys

QString TListBox::ItemText(int Index)
{
    QString Text = Items.Strings(Index);
    if (OnGetItemText)
        dispatchNotification(this, [&] { OnGetItemText(this, Index, Text); });
    return Text;
}

bool TListBox::viewportEvent(QEvent *Event)
{
    if (Event->type() == QEvent::ToolTip) {
        guardBoundary(this, [&] {
            auto *Help = static_cast<QHelpEvent *>(Event);
            const int Index = ItemAtPos(Help->pos());
            const QString Text = Index >= 0 ? ItemText(Index) : QString();
            if (Text.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(Help->globalPos(), Text, viewport());
        });
        return true;
    }
    return eventGuarded(Event, [this](QEvent *E) { return QAbstractScrollArea::viewportEvent(E); });
}

void TListBox::RefreshItemTexts()
{
    if (QAccessible::isActive())
        emit itemTextsStale();
}

void TListBox::RefreshItemTexts(std::initializer_list<int> Indexes)
{
    if (!QAccessible::isActive())
        return;
    // In the order of the list, once each, as when every entry may have changed.
    QVarLengthArray<int, 4> InOrder(Indexes.begin(), Indexes.end());
    std::sort(InOrder.begin(), InOrder.end());
    const auto End = std::unique(InOrder.begin(), InOrder.end());
    for (auto Index = InOrder.begin(); Index != End; ++Index)
        emit itemTextStale(*Index);
}

void TListBox::notifyFocus(int Index)
{
    if (!QAccessible::isActive() || Index < 0 || Index >= Items.Count())
        return;
    FFocusTold = true;
    QAccessibleEvent Focus(this, QAccessible::Focus);
    Focus.setChild(Index);
    QAccessible::updateAccessibility(&Focus);
}

void TListBox::notifyAccessibility(int Index)
{
    if (!QAccessible::isActive())
        return;
    notifyFocus(Index);
    QAccessibleEvent Selection(this, QAccessible::Selection);
    Selection.setChild(Index);
    QAccessible::updateAccessibility(&Selection);
}

void TListBox::SetItemIndex(int Value)
{
    if (Value < -1 || Value >= Items.Count())
        Value = -1;
    if (Value == FItemIndex)
        return;
    invalidateItem(FItemIndex);
    FItemIndex = Value;
    if (Value >= 0) {
        invalidateItem(FCaret);
        FCaret = Value;
    }
    invalidateItem(FItemIndex);
}

int TListBox::TopIndex() const
{
    return verticalScrollBar()->value();
}

TRect TListBox::ItemRect(int Index) const
{
    const std::int64_t Top = (std::int64_t(Index) - TopIndex()) * FItemHeight;
    return TRect{0, clampedOffset(Top), viewport()->width(), clampedOffset(Top + FItemHeight)};
}

int TListBox::ItemAtPos(const QPoint &Pos) const
{
    if (Pos.y() < 0)
        return -1;
    const std::int64_t Index = std::int64_t(TopIndex()) + Pos.y() / FItemHeight;
    return Index < Items.Count() ? static_cast<int>(Index) : -1;
}

int TListBox::wholeRowsInView() const
{
    return std::max(1, viewport()->height() / FItemHeight);
}

void TListBox::updateScrollBar()
{
    QScrollBar *Bar = verticalScrollBar();
    const int Rows = wholeRowsInView();
    Bar->setPageStep(Rows);
    Bar->setRange(0, std::max(0, Items.Count() - Rows));
}

void TListBox::scrollIntoView(int Index)
{
    QScrollBar *Bar = verticalScrollBar();
    if (Index < Bar->value())
        Bar->setValue(Index);
    else if (Index >= Bar->value() + wholeRowsInView())
        Bar->setValue(Index - wholeRowsInView() + 1);
}

void TListBox::selectByUser(int Index)
{
    SetItemIndex(Index);
    scrollIntoView(Index);
    notifyAccessibility(Index);
    if (OnClick)
        dispatchNotification(this, [this] { OnClick(this); });
}

bool TListBox::event(QEvent *Event)
{
    return eventGuarded(Event, [this](QEvent *E) { return QAbstractScrollArea::event(E); });
}

// Guarded as handlers are: nothing escapes into the toolkit, and failures are reported one way.

void TListBox::resizeEvent(QResizeEvent *Event)
{
    guardBoundary(this, [&] {
        QAbstractScrollArea::resizeEvent(Event);
        updateScrollBar();
    });
}

void TListBox::focusInEvent(QFocusEvent *Event)
{
    guardBoundary(this, [&] { focusIn(Event); });
}

void TListBox::focusIn(QFocusEvent *Event)
{
    QAbstractScrollArea::focusInEvent(Event);
    invalidateItem(FCaret);
    // The toolkit tells readers of the list after this; telling of the focused strip later makes
    // it what they read on entering, unless a click told of a strip meanwhile.
    FFocusTold = false;
    if (QAccessible::isActive() && Items.Count() > 0)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (hasFocus() && !FFocusTold)
                    guardBoundary(this, [this] { notifyFocus(FCaret); });
            },
            Qt::QueuedConnection);
}

void TListBox::focusOutEvent(QFocusEvent *Event)
{
    guardBoundary(this, [&] {
        QAbstractScrollArea::focusOutEvent(Event);
        invalidateItem(FCaret);
    });
}

void TListBox::mousePressEvent(QMouseEvent *Event)
{
    guardBoundary(this, [&] { mousePress(Event); });
}

void TListBox::mousePress(QMouseEvent *Event)
{
    QAbstractScrollArea::mousePressEvent(Event);
    if (Event->button() != Qt::LeftButton)
        return;
    const int Index = ItemAtPos(Event->position().toPoint());
    if (Index < 0)
        return;
    // Taken here: the press is not offered to the window behind the list as well.
    Event->accept();
    selectByUser(Index);
}

void TListBox::mouseDoubleClickEvent(QMouseEvent *Event)
{
    // The second press of a double click is a press like the first.
    mousePressEvent(Event);
}

void TListBox::keyPressEvent(QKeyEvent *Event)
{
    if (!guardBoundary(this, [&] { keyPress(Event); }))
        Event->accept();
}

void TListBox::keyPress(QKeyEvent *Event)
{
    int Key = Event->key();
    if (OnKeyDown) {
        const TShiftState Shift = Event->modifiers();
        if (!dispatchNotification(this, [&] { OnKeyDown(this, Key, Shift); }) || Key == 0) {
            Event->accept();
            return;
        }
    }

    const int Count = Items.Count();
    if (Count == 0) {
        QAbstractScrollArea::keyPressEvent(Event);
        return;
    }
    const int From = FItemIndex >= 0 ? FItemIndex : FCaret;
    const int Page = std::max(1, wholeRowsInView() - 1);
    int To;
    switch (Key) {
    case Qt::Key_Up:
        To = FItemIndex >= 0 ? From - 1 : From;
        break;
    case Qt::Key_Down:
        To = FItemIndex >= 0 ? From + 1 : From;
        break;
    case Qt::Key_PageUp:
        To = From - Page;
        break;
    case Qt::Key_PageDown:
        To = From + Page;
        break;
    case Qt::Key_Home:
        To = 0;
        break;
    case Qt::Key_End:
        To = Count - 1;
        break;
    default:
        QAbstractScrollArea::keyPressEvent(Event);
        return;
    }
    Event->accept();
    To = std::clamp(To, 0, Count - 1);
    // Only a key that moves the selection notifies.
    if (To != FItemIndex)
        selectByUser(To);
}
