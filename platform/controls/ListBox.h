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

// A list box's entries: a text and an attached object each. The objects are only referred to;
// whoever attached them owns them. The list box is told of every change, to show it.
class TListBoxStrings
{
public:
    explicit TListBoxStrings(TListBox *List) : FList(List) {}

    int Count() const { return FObjects.Count(); }
    // Appends without touching the selection and without a click notification; all or nothing.
    int AddObject(const QString &Text, TObject *Object);
    QString Strings(int Index) const;
    TObject *Objects(int Index) const;
    void Delete(int Index);
    void Clear();

private:
    void checkIndex(int Index) const;

    TListBox *FList;
    TList FObjects; // of TObject *
    // Empty for as long as every text is: then an entry costs one pointer, and a Delete moves
    // nothing here.
    std::vector<QString> FTexts;
};

// The entry states an owner-drawing handler is told about.
using TOwnerDrawState = std::uint8_t;
inline constexpr TOwnerDrawState odSelected = 0x01;
inline constexpr TOwnerDrawState odFocused = 0x02;

using TDrawItemEvent = TMethod<TWinControl *, int, const TRect &, TOwnerDrawState>;
// Modifier keys held down.
using TShiftState = Qt::KeyboardModifiers;
// Key, the toolkit's key code, is passed by reference: a handler that sets it to 0 keeps the
// control from acting on it.
using TKeyEvent = TMethod<TObject *, int &, TShiftState>;
// Words for entry Index, for a screen reader and the entry's tooltip, where nothing is drawn.
using TItemTextEvent = TMethod<TObject *, int, QString &>;

// An owner-drawn, single-selection list of entries of one height. Only the rows in view are
// ever laid out or painted, so its cost does not grow with the number of entries.
class TListBox : public QAbstractScrollArea, public TWinControl
{
    Q_OBJECT

public:
    explicit TListBox(QWidget *Parent);
    ~TListBox() override;

    TListBoxStrings Items{this};

    // The drawing surface, while an entry is being drawn; null otherwise.
    TCanvas *Canvas = nullptr;

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);

    // The selected entry, -1 for none. Setting it does not notify OnClick.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    int TopIndex() const;
    TRect ItemRect(int Index) const;
    // The entry under Pos (viewport pixels), -1 below the last one.
    int ItemAtPos(const QPoint &Pos) const;

    // What OnGetItemText says of the entry, or else its own text.
    QString ItemText(int Index);
    // What OnGetItemText says may have changed: screen readers are told of every entry in view,
    // selected or focused whose words did; any other gives its new words when next asked.
    void RefreshItemTexts();
    // Only the words of these entries may have changed (the current one moved, say): the same,
    // without asking again for the words of every entry a reader keeps.
    void RefreshItemTexts(std::initializer_list<int> Indexes);
    // The entry with the focus mark.
    int CaretIndex() const { return FCaret; }

    void RepaintNow() override;
    // Paints whatever is pending before returning, invalidating nothing new; a paint that fails
    // throws here, as with RepaintNow.
    void PaintPendingNow();

    TNotifyEvent OnClick;
    TDrawItemEvent OnDrawItem;
    TKeyEvent OnKeyDown;
    TItemTextEvent OnGetItemText;

signals:
    // For what a screen reader sees of the list, which the list itself does not know.
    // Entry Index went, and those after it moved up one.
    void rowRemoved(int Index);
    // Every entry went.
    void rowsCleared();
    // What OnGetItemText says, or which entries are in view, may no longer be what a screen
    // reader was told; sent only while one looks.
    void itemTextsStale();
    // The same for entry Index alone.
    void itemTextStale(int Index);
    // The list is being destroyed; nothing may ask it anything from now on.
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

    // What Items tells of its changes. Should showing an added entry fail, the entry is taken
    // back. A removal or a clearing never fails: the entries are gone already, and what follows
    // only shows it.
    void entryAdded(int Index);
    void entryRemoved(int Index) noexcept;
    void entriesCleared() noexcept;
    void followRemoval(int Index);
    void followClearing();

    void focusIn(QFocusEvent *Event);
    void mousePress(QMouseEvent *Event);
    void keyPress(QKeyEvent *Event);

    // Marks Area of the viewport for painting, both for the toolkit and for PaintPendingNow.
    void invalidate(const QRect &Area);
    void invalidateItem(int Index);
    void updateScrollBar();
    int wholeRowsInView() const;
    void scrollIntoView(int Index);
    // A selection made by the user: selects, brings it into view and notifies.
    void selectByUser(int Index);
    void notifyAccessibility(int Index);
    // Tells screen readers that the focus is on entry Index; does nothing while none looks.
    void notifyFocus(int Index);

    TColor FColor = clWindow;
    int FItemHeight = 16;
    int FItemIndex = -1;
    int FCaret = 0; // the entry with the focus mark
    bool FFocusTold = false; // a screen reader was told of an entry since the focus came
    // Invalidated here, not yet painted. PaintPendingNow must paint exactly what is pending in this
    // control, and the toolkit keeps pending areas per window with no per-control flush.
    QRegion FPending;
};
