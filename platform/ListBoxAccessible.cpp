// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "ListBoxAccessible.h"

#include "Accessibility.h"
#include "ListBox.h"

#include <QWindow>

#include <algorithm>

namespace {

// One entry, held as a list pointer and an index with no copy of its text, so each answer is read
// from the list at the moment of asking. An index means nothing once entries move, so
// TListBoxAccessible deletes these objects in forgetEntries() rather than renumbering them.
class TListBoxEntryAccessible : public QAccessibleInterface
{
public:
    TListBoxEntryAccessible(TListBox *List, int Index) : FList(List), FIndex(Index) {}

    // Only the upper bound needs testing: child() refuses a negative index before it makes an
    // entry.
    bool isValid() const override { return FIndex < FList->Items.Count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return FList->window()->windowHandle(); }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(FList);
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text Kind) const override
    {
        if (!isValid() || Kind != QAccessible::Name)
            return QString();
        return answerOrReport(FList, QString(), [this] { return FList->ItemText(FIndex); });
    }

    QRect rect() const override
    {
        return answerOrReport(FList, QRect(), [this] {
            // ItemRect() counts from the viewport's corner, so only the top left point is mapped
            // to the screen and the size carries over. Left 0, Top 32, Right 100, Bottom 48 gives
            // a rectangle 100 wide and 16 high.
            const TRect R = FList->ItemRect(FIndex);
            QWidget *View = FList->viewport();
            const QRect Local = QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
            return QRect(View->mapToGlobal(Local.topLeft()), Local.size());
        });
    }

    QAccessible::State state() const override
    {
        QAccessible::State State;
        State.selectable = true;
        State.focusable = true;
        State.selected = FIndex == FList->ItemIndex();
        State.focused = FList->hasFocus() && FIndex == FList->CaretIndex();
        const TRect R = FList->ItemRect(FIndex);
        // An entry counts as visible while any row of it shows. In a viewport 100 high, Top 90 is
        // still visible, while Top 100 or Bottom 0 is just outside.
        State.invisible = State.offscreen = R.Bottom <= 0 || R.Top >= FList->viewport()->height();
        return State;
    }

private:
    TListBox *FList;
    int FIndex;
};

} // namespace

TListBoxAccessible::TListBoxAccessible(TListBox *List)
    : QAccessibleWidget(List, QAccessible::List), FList(List)
{
    // What a screen reader is told of a change that did happen: if it cannot be told, it
    // misses it, and the change still stands.
    FConnections = {
        QObject::connect(List, &TListBox::entriesMoved, List, [this] { forgetEntries(); }),
        QObject::connect(List, &TListBox::itemNamesMayHaveChanged, List,
                         [this] {
                             try {
                                 namesChanged();
                             } catch (...) {}
                         }),
        QObject::connect(List, &TListBox::listGone, List, [this] { listGone(); }),
    };
}

TListBoxAccessible::~TListBoxAccessible()
{
    forgetEntries();
    // The connections have the list as their context, not this object, so they would outlive it
    // and call into freed memory if they were not cut here.
    for (const QMetaObject::Connection &Connection : std::as_const(FConnections))
        QObject::disconnect(Connection);
}

bool TListBoxAccessible::isValid() const
{
    return FList && QAccessibleWidget::isValid();
}

void TListBoxAccessible::listGone()
{
    // The entries carry their own pointer to the list, so they must go before the list does;
    // clearing FList then makes the other methods answer as for an empty list.
    forgetEntries();
    FList = nullptr;
}

int TListBoxAccessible::childCount() const
{
    return FList ? FList->Items.Count() : 0;
}

QAccessibleInterface *TListBoxAccessible::child(int Index) const
{
    // childCount() is 0 once the list is gone, so this test also keeps a null FList from being
    // used below.
    if (Index < 0 || Index >= childCount())
        return nullptr;
    // A repeated request gets the interface already registered for that index, not a second one.
    if (const auto Found = FEntries.constFind(Index); Found != FEntries.cend())
        return QAccessible::accessibleInterface(*Found);
    return answerOrReport<QAccessibleInterface *>(FList, nullptr, [&] {
        // The name first: once registered, the entry is the toolkit's to free.
        const QString Name = FList->ItemText(Index);
        auto *Entry = new TListBoxEntryAccessible(FList, Index);
        const QAccessible::Id Id = QAccessible::registerAccessibleInterface(Entry);
        try {
            FEntries.insert(Index, Id);
            FNames.insert(Index, Name);
        } catch (...) {
            // The first insert may have succeeded before the second threw. Without this removal
            // FEntries would keep an id whose interface is deleted on the next line.
            FEntries.remove(Index);
            QAccessible::deleteAccessibleInterface(Id);
            throw;
        }
        return static_cast<QAccessibleInterface *>(Entry);
    });
}

int TListBoxAccessible::indexOfChild(const QAccessibleInterface *Child) const
{
    // The hash runs from index to id, so the way back is a search through the entries handed out
    // so far; an interface that is not among them gives -1.
    for (auto It = FEntries.cbegin(); It != FEntries.cend(); ++It)
        if (QAccessible::accessibleInterface(It.value()) == Child)
            return It.key();
    return -1;
}

QAccessibleInterface *TListBoxAccessible::childAt(int X, int Y) const
{
    if (!FList)
        return nullptr;
    return answerOrReport<QAccessibleInterface *>(FList, nullptr, [&] {
        const QPoint Local = FList->viewport()->mapFromGlobal(QPoint(X, Y));
        if (!FList->viewport()->rect().contains(Local))
            return static_cast<QAccessibleInterface *>(nullptr);
        // Where no entry lies under the point, child() turns an index outside the list into null.
        return child(FList->ItemAtPos(Local));
    });
}

QAccessibleInterface *TListBoxAccessible::focusChild() const
{
    if (!FList || !FList->hasFocus())
        return nullptr;
    if (QAccessibleInterface *Entry = child(FList->CaretIndex()))
        return Entry;
    // With no entry at the caret, as in an empty list, the focus is reported on the list itself.
    return const_cast<TListBoxAccessible *>(this);
}

void TListBoxAccessible::forgetEntries()
{
    for (QAccessible::Id Id : std::as_const(FEntries))
        QAccessible::deleteAccessibleInterface(Id);
    // Both hashes are emptied together, so that namesChanged() never compares a name whose entry
    // is gone.
    FEntries.clear();
    FNames.clear();
}

void TListBoxAccessible::namesChanged()
{
    if (!FList)
        return;
    QList<int> Renamed;
    for (auto It = FNames.begin(); It != FNames.end(); ++It) {
        const QString Name = FList->ItemText(It.key());
        if (Name != It.value()) {
            // Storing the new name keeps the next pass from telling it again, and replacing a
            // value leaves the iterator valid. If the names told were A, B, C and the list now
            // gives A, X, C, only index 1 is collected.
            It.value() = Name;
            Renamed << It.key();
        }
    }
    // Told only now: whoever listens may ask for more entries, which changes FNames.
    std::sort(Renamed.begin(), Renamed.end());
    for (int Index : std::as_const(Renamed)) {
        QAccessibleEvent Event(FList, QAccessible::NameChanged);
        // Entries have no QObject of their own, so the event names the list and picks out the
        // entry by its index.
        Event.setChild(Index);
        QAccessible::updateAccessibility(&Event);
    }
}
