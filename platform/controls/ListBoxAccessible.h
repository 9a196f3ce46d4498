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

// Entries are named by OnGetItemText. As in the toolkit's item views, an entry's interface is made
// on demand and its words worked out each time. Readers keep the words they got (Orca does), so a
// kept entry is told of changes and one let go of answers nothing. Only entries a user can meet
// (in view, selected, focused) and a few recent ones are kept, so reading a long list does not
// make every change dearer.
class TListBoxAccessible : public QAccessibleWidget
{
public:
    // Kept beyond those a user can meet, most recently read first.
    static constexpr int KeptBeyondView = 64;
    // Let-go interfaces waiting for the event loop before the oldest go at once.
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
    // Least recently read first, sparing those a user can meet.
    void keepWithinBound() const;
    void entryRemoved(int Index);
    void forgetEntries();
    // What is left when keeping the entries up to date failed.
    void dropEntries() noexcept;
    void itemTextsChanged();
    void itemTextChanged(int Index);
    // This interface goes a little later.
    void listGone();
    // It stops answering at once but is deleted back in the event loop (or after many more), since
    // whoever asked for it last may hold it until then.
    void retire(QAccessible::Id Id) const noexcept;
    void deleteRetired();

    TListBox *FList;
    // What the list tells of its changes; cut when this interface goes first.
    QList<QMetaObject::Connection> FConnections;
    mutable QHash<int, TEntry> FEntries;
    mutable quint64 FClock = 0;
    mutable QList<QAccessible::Id> FRetired;
    // Queues deleteRetired, so the queued call dies with this interface.
    mutable QObject FContext;
};

QAccessibleInterface *listBoxAccessibleFactory(const QString &Key, QObject *Object) noexcept;
