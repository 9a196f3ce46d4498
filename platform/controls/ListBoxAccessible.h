// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>

#include <utility>

class TListBox;

// What a screen reader sees of a list box: a list whose children are its entries, each named by
// the list's OnGetItemText. As in the toolkit's item views, an entry's interface is made only
// when asked for and its words are worked out each time they are asked for. A reader may keep
// the words it was given (Orca does): every entry interface still kept is told when its words
// change, and one let go of answers nothing, so the reader must ask the list again. What is kept
// is limited to the entries a user can meet (those in view, the selected one, the one with the
// focus mark) and a few recently read: a reader that has read a long list costs no more on each
// change than one that has read only those.
class TListBoxAccessible : public QAccessibleWidget
{
public:
    // How many entry interfaces are kept beyond those a user can meet, most recently read first.
    static constexpr int KeptBeyondView = 64;
    // How many interfaces let go of may wait for the event loop before the oldest go at once.
    static constexpr int RetiredAtMost = 1024;

    explicit TListBoxAccessible(TListBox *List);
    ~TListBoxAccessible() override;

    int childCount() const override;
    QAccessibleInterface *child(int Index) const override;
    int indexOfChild(const QAccessibleInterface *Child) const override;
    QAccessibleInterface *childAt(int X, int Y) const override;

    bool isValid() const override;

    QAccessibleInterface *focusChild() const override;

private:
    struct TEntry
    {
        QAccessible::Id Id;
        // The name it had when a reader last read it or was told of it.
        QString Told;
        // When it was last handed out, on FClock.
        quint64 Used;
    };

    // The first and the last entry in view; the last is below the first when none is.
    std::pair<int, int> rowsInView() const;
    // Lets go of the least recently read entries no user can meet, down to the bound.
    void keepWithinBound() const;
    // Entry Index went: its interface goes, and those after it move up one.
    void entryRemoved(int Index);
    void forgetEntries();
    // Deletes every entry at once: what is left when keeping them up to date failed.
    void dropEntries() noexcept;
    // Tells of every kept entry whose words are no longer those last told.
    void itemTextsChanged();
    // The same for entry Index alone, if it is kept.
    void itemTextChanged(int Index);
    // The list is being destroyed; this interface goes with it a little later.
    void listGone();
    // An interface let go of stops answering at once and is deleted once control is back in the
    // event loop, since whoever asked for it last may still hold it until then; or once many
    // more have been let go of after it.
    void retire(QAccessible::Id Id) const noexcept;
    void deleteRetired();

    TListBox *FList;
    // What the list tells of its changes; cut when this interface goes first.
    QList<QMetaObject::Connection> FConnections;
    mutable QHash<int, TEntry> FEntries;
    mutable quint64 FClock = 0;
    mutable QList<QAccessible::Id> FRetired;
    // Where the deletion of retired interfaces is queued; it goes, and the call with it, when
    // this interface goes first.
    mutable QObject FContext;
};

// What screen readers see of Object if it is a list box, else null; installed by
// installAccessibleFactories.
QAccessibleInterface *listBoxAccessibleFactory(const QString &Key, QObject *Object) noexcept;
