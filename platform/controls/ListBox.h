// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "Control.h"
#include "Graphics.h"

#include <QAbstractScrollArea>
#include <QRegion>
#include <QString>

#include <initializer_list>
#include <vector>

class TListBox;

// Each entry has a text and an attached object, owned by whoever attached it.
class TListBoxStrings
{
public:
    explicit TListBoxStrings(TListBox *List) : FList(List) {}

    int Count() const { return FObjects.Count(); }
    // All or nothing; touches neither the selection nor OnClick.
    int AddObject(const QString &Text, TObject *Object);
    QString Strings(int Index) const;
    TObject *Objects(int Index) const;
    void Delete(int Index);
    void Clear();

private:
    void checkIndex(int Index) const;

    TListBox *FList;
    TList FObjects; // of TObject *
    // Empty while every text is: an entry then costs one pointer, and a Delete moves nothing.
    std::vector<QString> FTexts;
};

using TOwnerDrawState = std::uint8_t;
inline constexpr TOwnerDrawState odSelected = 0x01;
inline constexpr TOwnerDrawState odFocused = 0x02;

using TDrawItemEvent = TMethod<TWinControl *, int, const TRect &, TOwnerDrawState>;
using TShiftState = Qt::KeyboardModifiers;
// Setting Key, the toolkit's key code, to 0 keeps the control from acting on it.
using TKeyEvent = TMethod<TObject *, int &, TShiftState>;
// Words for entry Index, for a screen reader and the tooltip, since nothing is drawn as text.
using TItemTextEvent = TMethod<TObject *, int, QString &>;

// Only the rows in view are laid out or painted, so the cost does not grow with the entries.
class TListBox : public QAbstractScrollArea, public TWinControl
{
    Q_OBJECT

public:
    explicit TListBox(QWidget *Parent);
    ~TListBox() override;

    TListBoxStrings Items{this};

    // Null unless an entry is being drawn.
    TCanvas *Canvas = nullptr;

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);

    // -1 for none. Setting it does not notify OnClick.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    int TopIndex() const;
    TRect ItemRect(int Index) const;
    // Pos in viewport pixels; -1 below the last entry.
    int ItemAtPos(const QPoint &Pos) const;

    // OnGetItemText's words, or else the entry's own text.
    QString ItemText(int Index);
    // Readers are told of changed words only for entries in view, selected or focused; any other
    // gives its new words when next asked.
    void RefreshItemTexts();
    // Spares asking again for every entry a reader keeps, when only these may have changed.
    void RefreshItemTexts(std::initializer_list<int> Indexes);
    int CaretIndex() const { return FCaret; }

    void RepaintNow() override;
    // Paints only what is pending; a paint that fails throws here, as with RepaintNow.
    void PaintPendingNow();

    TNotifyEvent OnClick;
    TDrawItemEvent OnDrawItem;
    TKeyEvent OnKeyDown;
    TItemTextEvent OnGetItemText;

signals:
    // For the screen reader's view, which the list itself does not know.
    void rowRemoved(int Index);
    void rowsCleared();
    // The words or the rows in view may differ from what a reader was told; only while one looks.
    void itemTextsStale();
    void itemTextStale(int Index);
    // Nothing may ask the list anything from now on.
    void listGone();

protected:
    bool event(QEvent *Event) override;
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void scrollContentsBy(int Dx, int Dy) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;
    bool viewportEvent(QEvent *Event) override;

private:
    friend class TListBoxStrings;

    // If showing an added entry fails, it is taken back. Removal and clearing cannot fail: the
    // entries are gone already, and what follows only shows it.
    void entryAdded(int Index);
    void entryRemoved(int Index) noexcept;
    void entriesCleared() noexcept;
    void followRemoval(int Index);
    void followClearing();

    void focusIn(QFocusEvent *Event);
    void mousePress(QMouseEvent *Event);
    void keyPress(QKeyEvent *Event);

    // For the toolkit and for PaintPendingNow.
    void invalidate(const QRect &Area);
    void invalidateItem(int Index);
    void updateScrollBar();
    int wholeRowsInView() const;
    void scrollIntoView(int Index);
    // Selects, brings into view and notifies.
    void selectByUser(int Index);
    void notifyAccessibility(int Index);
    // Does nothing while no screen reader looks.
    void notifyFocus(int Index);

    TColor FColor = clWindow;
    int FItemHeight = 16;
    int FItemIndex = -1;
    int FCaret = 0; // the entry with the focus mark
    bool FFocusTold = false; // a screen reader was told of an entry since the focus came
    // Kept here because the toolkit keeps pending areas per window with no per-control flush.
    QRegion FPending;
};
