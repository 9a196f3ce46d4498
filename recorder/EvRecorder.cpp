// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "EvRecorder.h"

// NOLINTNEXTLINE(bugprone-exception-escape): see the declaration.
TDEventRecorder::~TDEventRecorder()
{
    Clear();
}

TEventItem *TDEventRecorder::Items(std::int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError("EventList Error");
    return static_cast<TEventItem *>(FList.Items(Index));
}

void TDEventRecorder::Delete(std::int32_t Index)
{
    TEventItem *Item = Items(Index);
    delete Item;
    FList.Delete(Index);
}

void TDEventRecorder::Clear()
{
    for (std::int32_t Left = Count(); Left > 0; --Left)
        Delete(Count() - 1);
}
