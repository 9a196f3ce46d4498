// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "EvRecorder.h"

#include "platform/core/SysUtils.h"

void TEventItem::reserveOne(TDEventRecorder *ARecorder)
{
    auto &List = ARecorder->FList;
    if (List.size() == List.capacity())
        List.reserve(List.empty() ? 16 : List.size() * 2);
}

void TEventItem::append(TDEventRecorder *ARecorder, TEventItem *Item) noexcept
{
    ARecorder->FList.push_back(Item);
}

// NOLINTNEXTLINE(bugprone-exception-escape): see the declaration.
TDEventRecorder::~TDEventRecorder()
{
    Clear();
}

TEventItem *TDEventRecorder::Items(std::int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError("EventList Error");
    return FList[static_cast<std::size_t>(Index)];
}

void TDEventRecorder::Delete(std::int32_t Index)
{
    TEventItem *Item = Items(Index);
    delete Item;
    FList.erase(FList.begin() + Index);
}

void TDEventRecorder::Clear()
{
    for (std::int32_t Left = Count(); Left > 0; --Left)
        Delete(Count() - 1);
}
