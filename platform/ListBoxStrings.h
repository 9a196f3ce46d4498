// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "Object.h"

#include <QString>

#include <vector>

class TListBox;

// A list box's entries: a text and an attached object each. The objects are only referred to;
// whoever attached them owns them.
class TListBoxStrings
{
public:
    explicit TListBoxStrings(TListBox *Owner) : FOwner(Owner) {}

    int Count() const { return static_cast<int>(FObjects.size()); }
    int Add(const QString &Text) { return AddObject(Text, nullptr); }
    // Appends without touching the selection and without a click notification.
    int AddObject(const QString &Text, TObject *Object);
    QString Strings(int Index) const;
    TObject *Objects(int Index) const;
    void Delete(int Index);
    void Clear();

private:
    void checkIndex(int Index) const;

    TListBox *FOwner;
    std::vector<TObject *> FObjects;
    // Empty for as long as every text is: then an entry costs one pointer.
    std::vector<QString> FTexts;
};
