// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "ListBoxAccessible.h"

#include "ListBox.h"

#include <QWindow>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Presents the rows of a TListBox to screen readers, making an object for a row when a reader asks
// for it rather than one per row up front. TListBoxAccessible::child registers such an object with
// the toolkit and keeps its id in FEntries under the row number, and the list's signals then keep
// row numbers and told names in step. An entry holds just the list and an index, so its answers
// are read live from the list. Entries that are let go normally pass through retire, which makes
// them invalid at once and leaves their deletion for later, as a caller may still hold the
// pointer.
class TListBoxEntryAccessible : public QAccessibleInterface
{
public:
    TListBoxEntryAccessible(TListBox *List, int Index) : FList(List), FIndex(Index) {}

    TListBox *list() const { return FList; }
    int index() const { return FIndex; }
    void setIndex(int Index) { FIndex = Index; }
    void retire() { FIndex = -1; }

    // The index is tested first, so a retired entry (-1) answers without touching the list.
    bool isValid() const override { return FIndex >= 0 && FIndex < FList->Items.Count(); }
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
        // Invalid entries stop here because Items.Strings throws on an index out of range.
        if (!isValid() || Kind != QAccessible::Name)
            return QString();
        return answerOrReport(FList, QString(), [this] { return FList->ItemText(FIndex); });
    }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        return answerOrReport(FList, QRect(), [this] {
            const TRect R = FList->ItemRect(FIndex);
            QWidget *View = FList->viewport();
            const QRect Local = QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
            // ItemRect gives viewport pixels while readers expect screen coordinates; only the
            // corner needs mapping, the size stays.
            return QRect(View->mapToGlobal(Local.topLeft()), Local.size());
        });
    }

    QAccessible::State state() const override
    {
        QAccessible::State State;
        if (!isValid()) {
            State.invalid = true;
            return State;
        }
        State.selectable = true;
        State.focusable = true;
        State.selected = FIndex == FList->ItemIndex();
        // Compared with the caret, not the selection: with nothing selected the caret still marks
        // a row.
        State.focused = FList->hasFocus() && FIndex == FList->CaretIndex();
        const TRect R = FList->ItemRect(FIndex);
        // A row showing even one pixel counts as visible. In a view 100 high with rows of 16,
        // scrolled to the top, row 6 starts at 96 and is visible, while row 7 starts at 112 and is
        // offscreen.
        State.invisible = State.offscreen = R.Bottom <= 0 || R.Top >= FList->viewport()->height();
        return State;
    }

private:
    TListBox *FList;
    int FIndex;
};

TListBoxEntryAccessible *entryOf(QAccessible::Id Id)
{
    // The cast is unchecked, so pass only ids that child registered. An id the toolkit no longer
    // knows gives null.
    return static_cast<TListBoxEntryAccessible *>(QAccessible::accessibleInterface(Id));
}

// Counts a partly visible last row.
int rowsIn(int Height, int ItemHeight)
{
    // Rounds up: a height of 100 with rows of 16 gives 115 / 16 = 7, where the list's
    // wholeRowsInView gives 6. SetItemHeight keeps the divisor at 1 or more.
    return Height <= 0 ? 0 : (Height + ItemHeight - 1) / ItemHeight;
}

} // namespace

QAccessibleInterface *listBoxAccessibleFactory(const QString &, QObject *Object) noexcept
{
    return accessibleFor<TListBox, TListBoxAccessible>(Object);
}

TListBoxAccessible::TListBoxAccessible(TListBox *List)
    : QAccessibleWidget(List, QAccessible::List), FList(List)
{
    // A change stands even when a screen reader cannot be told of it.
    FConnections = {
        QObject::connect(List, &TListBox::rowRemoved, List,
                         [this](int Index) {
                             // The list emits rowRemoved before it adjusts its own selection and
                             // caret, so an exception let out here would make it skip those steps.
                             try {
                                 entryRemoved(Index);
                             } catch (...) {
                                 // Entries still numbered as before the removal would speak for
                                 // the wrong rows, so all go and child makes new ones on demand.
                                 dropEntries();
                             }
                         }),
        QObject::connect(List, &TListBox::rowsCleared, List, [this] { forgetEntries(); }),
        QObject::connect(List, &TListBox::itemTextsStale, List,
                         [this] {
                             try {
                                 itemTextsChanged();
                             } catch (...) {}
                         }),
        QObject::connect(List, &TListBox::itemTextStale, List,
                         [this](int Index) {
                             try {
                                 itemTextChanged(Index);
                             } catch (...) {}
                         }),
        QObject::connect(List, &TListBox::listGone, List, [this] { listGone(); }),
    };
}

TListBoxAccessible::~TListBoxAccessible()
{
    // Retiring only queues the entries, so deleteRetired must follow to free them before this
    // object goes.
    forgetEntries();
    deleteRetired();
    // The connections have the list as their context and would outlive this object, while their
    // lambdas capture this.
    for (const QMetaObject::Connection &Connection : std::as_const(FConnections))
        QObject::disconnect(Connection);
}

bool TListBoxAccessible::isValid() const
{
    return FList && QAccessibleWidget::isValid();
}

void TListBoxAccessible::listGone()
{
    // Entries keep a plain pointer to the list, so they are deleted now, without waiting for the
    // event loop.
    forgetEntries();
    deleteRetired();
    FList = nullptr;
}

int TListBoxAccessible::childCount() const
{
    return FList ? FList->Items.Count() : 0;
}

QAccessibleInterface *TListBoxAccessible::child(int Index) const
{
    // Also covers a list that is gone, since childCount is then 0; FList can be used freely below.
    if (Index < 0 || Index >= childCount())
        return nullptr;
    // Advances once per request, so an entry's Used stamp orders it by last use, and a stamp equal
    // to FClock marks the one being handed out.
    ++FClock;
    if (const auto Found = FEntries.find(Index); Found != FEntries.end()) {
        Found->Used = FClock;
        return QAccessible::accessibleInterface(Found->Id);
    }
    return answerOrReport<QAccessibleInterface *>(FList, nullptr, [&] {
        // The name first: once registered, the entry is the toolkit's to free.
        QString Name = FList->ItemText(Index);
        auto Owned = std::make_unique<TListBoxEntryAccessible>(FList, Index);
        const QAccessible::Id Id = QAccessible::registerAccessibleInterface(Owned.get());
        auto *Entry = Owned.release();
        try {
            FEntries.insert(Index, {Id, std::move(Name), FClock});
        } catch (...) {
            // Without a place in FEntries nothing would ever let go of the entry, so its
            // registration is undone, which also frees it.
            QAccessible::deleteAccessibleInterface(Id);
            throw;
        }
        keepWithinBound();
        return static_cast<QAccessibleInterface *>(Entry);
    });
}

int TListBoxAccessible::indexOfChild(const QAccessibleInterface *Child) const
{
    const auto *Entry = dynamic_cast<const TListBoxEntryAccessible *>(Child);
    // Gives -1 for null, for a foreign interface, for another list's entry and for a retired one.
    return Entry && FList && Entry->list() == FList && Entry->isValid() ? Entry->index() : -1;
}

QAccessibleInterface *TListBoxAccessible::childAt(int X, int Y) const
{
    if (!FList)
        return nullptr;
    return answerOrReport<QAccessibleInterface *>(FList, nullptr, [&] {
        const QPoint Local = FList->viewport()->mapFromGlobal(QPoint(X, Y));
        // ItemAtPos looks only at the height of the point, so one beside the list would otherwise
        // hit a row.
        if (!FList->viewport()->rect().contains(Local))
            return static_cast<QAccessibleInterface *>(nullptr);
        return child(FList->ItemAtPos(Local));
    });
}

QAccessibleInterface *TListBoxAccessible::focusChild() const
{
    if (!FList || !FList->hasFocus())
        return nullptr;
    // The caret is 0 even in an empty list; child then gives null and the list itself is named as
    // the focus.
    if (QAccessibleInterface *Entry = child(FList->CaretIndex()))
        return Entry;
    return const_cast<TListBoxAccessible *>(this);
}

std::pair<int, int> TListBoxAccessible::rowsInView() const
{
    if (!FList)
        return {0, -1};
    const int Top = FList->TopIndex();
    // Summed in 64 bits, as a top row near the int limit plus the rows in view could overflow; the
    // minimum below brings it back into range. Both ends are inclusive, so an empty list gives a
    // last row of -1.
    const qint64 Last = qint64(Top) + rowsIn(FList->viewport()->height(), FList->ItemHeight()) - 1;
    return {Top, int(std::min<qint64>(Last, childCount() - 1))};
}

void TListBoxAccessible::keepWithinBound() const
{
    const auto [Top, Last] = rowsInView();
    // The 2 leaves room for the selected row and the caret row, which may both be out of view.
    // With 10 rows in view the bound is KeptBeyondView + 12.
    const qsizetype Bound = KeptBeyondView + 2 + std::max(0, Last - Top + 1);
    if (FEntries.size() <= Bound)
        return;
    // Looked up once: a reader walking a long list comes here for every entry.
    const int Selected = FList ? FList->ItemIndex() : -1;
    const int Caret = FList ? FList->CaretIndex() : -1;
    const auto presented = [&, Top = Top, Last = Last](int Index) {
        return FList && ((Index >= Top && Index <= Last) || Index == Selected || Index == Caret);
    };
    while (FEntries.size() > Bound) {
        // The one just handed out stays, whatever it is: its caller is about to use it.
        auto Oldest = FEntries.end();
        // Picks the least recently used entry that is neither in view, selected nor under the
        // caret.
        for (auto It = FEntries.begin(); It != FEntries.end(); ++It)
            if (It->Used < FClock && !presented(It.key())
                && (Oldest == FEntries.end() || It->Used < Oldest->Used))
                Oldest = It;
        if (Oldest == FEntries.end())
            return;
        retire(Oldest->Id);
        FEntries.remove(Oldest.key());
    }
}

void TListBoxAccessible::entryRemoved(int Index)
{
    // Built aside, so running out of memory half way leaves the entries as they were.
    QHash<int, TEntry> Kept;
    Kept.reserve(FEntries.size());
    std::optional<QAccessible::Id> Gone;
    for (auto It = FEntries.cbegin(); It != FEntries.cend(); ++It) {
        // With rows 3, 5 and 7 kept, removing row 5 leaves 3 in place, moves 7 to 6 and sets the
        // id of 5 aside.
        if (It.key() == Index)
            Gone = It->Id;
        else
            Kept.insert(It.key() > Index ? It.key() - 1 : It.key(), It.value());
    }
    FEntries.swap(Kept);
    for (auto It = FEntries.cbegin(); It != FEntries.cend(); ++It)
        entryOf(It->Id)->setIndex(It.key());
    if (Gone)
        retire(*Gone);
}

void TListBoxAccessible::dropEntries() noexcept
{
    // Deletes directly instead of retiring, so this fallback needs no memory for a queue.
    for (const TEntry &Entry : std::as_const(FEntries))
        QAccessible::deleteAccessibleInterface(Entry.Id);
    FEntries.clear();
}

void TListBoxAccessible::forgetEntries()
{
    for (const TEntry &Entry : std::as_const(FEntries))
        retire(Entry.Id);
    FEntries.clear();
}

void TListBoxAccessible::retire(QAccessible::Id Id) const noexcept
{
    if (TListBoxEntryAccessible *Entry = entryOf(Id))
        Entry->retire();
    try {
        // Only the first entry to wait posts the call, since one deleteRetired empties the whole
        // queue. Once the list is gone none is posted.
        if (FRetired.isEmpty() && FList)
            QMetaObject::invokeMethod(
                &FContext, [this] { const_cast<TListBoxAccessible *>(this)->deleteRetired(); },
                Qt::QueuedConnection);
        FRetired << Id;
    } catch (...) {
        // With no memory to wait in, it goes at once.
        QAccessible::deleteAccessibleInterface(Id);
        return;
    }
    // A reader walking a long list without going back to the event loop: those let go of long
    // ago are surely no longer held.
    if (FRetired.size() > RetiredAtMost) {
        // Drops the older half, as new ids are appended at the end. Were the limit 100, the 101st
        // would delete the first 50 and leave 51 for the call already posted.
        for (int Old = 0; Old < RetiredAtMost / 2; ++Old)
            QAccessible::deleteAccessibleInterface(FRetired.at(Old));
        FRetired.remove(0, RetiredAtMost / 2);
    }
}

void TListBoxAccessible::deleteRetired()
{
    for (QAccessible::Id Id : std::as_const(FRetired))
        QAccessible::deleteAccessibleInterface(Id);
    FRetired.clear();
}

void TListBoxAccessible::itemTextChanged(int Index)
{
    if (!FList)
        return;
    const auto Found = FEntries.find(Index);
    // A row without an entry has no told name to correct; child reads its words when it is asked
    // for.
    if (Found == FEntries.end())
        return;
    QString Name = FList->ItemText(Index);
    if (Name == Found->Told)
        return;
    // Stored before the event goes out, because a listener may call child, which can change
    // FEntries and leave Found dangling.
    Found->Told = std::move(Name);
    QAccessibleEvent Event(FList, QAccessible::NameChanged);
    Event.setChild(Index);
    QAccessible::updateAccessibility(&Event);
}

void TListBoxAccessible::itemTextsChanged()
{
    if (!FList)
        return;
    // Every kept entry, not only those in view: a reader may replay the words of any without
    // asking. Bounded, as what is kept is.
    QList<int> Kept = FEntries.keys();
    // Hash keys come in no useful order; sorting makes the changes heard from the top of the list
    // down.
    std::sort(Kept.begin(), Kept.end());
    QList<int> Renamed;
    for (int Index : std::as_const(Kept)) {
        const auto Found = FEntries.find(Index);
        QString Name = FList->ItemText(Index);
        if (Name != Found->Told) {
            Found->Told = std::move(Name);
            Renamed << Index;
        }
    }
    // Told only now: whoever listens may ask for more entries, which changes FEntries.
    for (int Index : std::as_const(Renamed)) {
        QAccessibleEvent Event(FList, QAccessible::NameChanged);
        Event.setChild(Index);
        QAccessible::updateAccessibility(&Event);
    }
}
