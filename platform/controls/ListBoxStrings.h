// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "platform/core/List.h"
#include "platform/core/Object.h"

#include <QString>

#include <vector>

// A list box's entries: a text and an attached object each. The objects are only referred to;
// whoever attached them owns them.
class TListBoxStrings
{
public:
    // Whoever shows the entries, told of every change so that it can follow it.
    class TOwner
    {
    public:
        // Entry Index was appended. Should this throw, the entry is taken back and told as
        // withdrawn.
        virtual void entryAdded(int Index) = 0;
        // Undoes what entryAdded did for an entry that is taken back.
        virtual void entryWithdrawn(int Index) noexcept = 0;
        // Entry Index went, and those after it moved up one. This and entriesCleared never
        // fail: the entries are gone already.
        virtual void entryRemoved(int Index) noexcept = 0;
        virtual void entriesCleared() noexcept = 0;

    protected:
        // The entries never delete their owner.
        ~TOwner() = default;
    };

    explicit TListBoxStrings(TOwner *Owner) : FOwner(Owner) {}

    int Count() const { return FObjects.Count(); }
    int Add(const QString &Text) { return AddObject(Text, nullptr); }
    // Appends without touching the selection and without a click notification.
    int AddObject(const QString &Text, TObject *Object);
    QString Strings(int Index) const;
    TObject *Objects(int Index) const;
    void Delete(int Index);
    void Clear();

private:
    void checkIndex(int Index) const;

    TOwner *FOwner;
    TList FObjects; // of TObject *
    // Empty for as long as every text is: then an entry costs one pointer, and a Delete moves
    // nothing here.
    std::vector<QString> FTexts;
};
