// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QList>
#include <QMetaObject>

class TListBox;

// What a screen reader sees of a list box: a list whose children are its entries, each named by
// the list's OnGetItemText. Entry interfaces are made only when asked for.
class TListBoxAccessible : public QAccessibleWidget
{
public:
    explicit TListBoxAccessible(TListBox *List);
    ~TListBoxAccessible() override;

    int childCount() const override;
    QAccessibleInterface *child(int Index) const override;
    int indexOfChild(const QAccessibleInterface *Child) const override;
    QAccessibleInterface *childAt(int X, int Y) const override;

    bool isValid() const override;

    QAccessibleInterface *focusChild() const override;

private:
    // Entries moved or went: the entry interfaces handed out so far no longer fit.
    void forgetEntries();
    // Sends a name change for every entry handed out whose name is no longer the one last told.
    void namesChanged();
    // The list is being destroyed; this interface goes with it a little later.
    void listGone();

    TListBox *FList;
    // What the list tells of its changes; cut when this interface goes first.
    QList<QMetaObject::Connection> FConnections;
    mutable QHash<int, QAccessible::Id> FEntries;
    // The name each entry handed out had when it was last told.
    mutable QHash<int, QString> FNames;
};
