// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <type_traits>

class TDEventRecorder;

// One recorded user action, made only by Create<Kind>(), which hands it to its owning recorder.
class TEventItem : public TObject
{
protected:
    // Only Create can make one, so no item is built outside a recorder.
    class CreationKey
    {
        friend class TEventItem;
        CreationKey() = default;
    };

public:
    explicit TEventItem(CreationKey) {}

    // If Kind's construction throws, nothing was appended.
    template <class Kind = TEventItem>
    static Kind *Create(TDEventRecorder *ARecorder);
};

// The click handler the button had when it was pressed.
class TClickItem : public TEventItem
{
public:
    using TEventItem::TEventItem;

    TNotifyEvent FOnClick;
};

// Oldest first; owns every item.
class TDEventRecorder : public TObject
{
public:
    TDEventRecorder() = default;
    // Clear deletes only positions that hold an item, so the error it could raise never comes.
    ~TDEventRecorder() override; // NOLINT(bugprone-exception-escape)

    std::int32_t Count() const { return FList.Count(); }
    // Throws EListError "EventList Error" for a position that holds no item.
    TEventItem *Items(std::int32_t Index) const;
    void Delete(std::int32_t Index);
    // Newest first.
    void Clear();

private:
    friend class TEventItem;

    TList FList; // of TEventItem *
};

template <class Kind>
Kind *TEventItem::Create(TDEventRecorder *ARecorder)
{
    static_assert(std::is_base_of_v<TEventItem, Kind>, "only event kinds are recorded");
    // Room first, so that appending the finished item cannot fail and leave it unowned.
    ARecorder->FList.Expand();
    auto *Item = new Kind(CreationKey());
    ARecorder->FList.Add(Item);
    return Item;
}
