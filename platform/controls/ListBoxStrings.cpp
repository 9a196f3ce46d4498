// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "ListBoxStrings.h"

#include "platform/memory/Memory.h"
#include "platform/core/SysUtils.h"

#include <string>

void TListBoxStrings::checkIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

int TListBoxStrings::AddObject(const QString &Text, TObject *Object)
{
    checkAllocation(); // the entry
    if (!Text.isEmpty() && FTexts.empty())
        FTexts.resize(std::size_t(FObjects.Count()));
    if (!FTexts.empty()) {
        FTexts.push_back(Text);
        try {
            FObjects.Add(Object);
        } catch (...) {
            FTexts.pop_back();
            throw;
        }
    } else {
        FObjects.Add(Object);
    }
    const int Index = Count() - 1;
    try {
        FOwner->entryAdded(Index);
    } catch (...) {
        // All or nothing: an entry whose scroll range or painting could not follow is taken
        // back, so the caller can tell for sure that it is not there.
        FObjects.Delete(Index);
        if (!FTexts.empty())
            FTexts.pop_back();
        FOwner->entryWithdrawn(Index);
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
    FOwner->entryRemoved(Index);
}

void TListBoxStrings::Clear()
{
    // Give the memory back: a million entries are worth returning.
    FObjects.Clear();
    std::vector<QString>().swap(FTexts);
    FOwner->entriesCleared();
}
