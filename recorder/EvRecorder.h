// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <type_traits>

class TDEventRecorder;

// One recorded user action. Items exist only inside a recorder: TEventItem::Create<Kind>() is
// the one way to make one, and it appends the new item to the recorder that then owns it.
class TEventItem : public TObject
{
protected:
    // Kinds name it in their constructors; only Create can build one, so no item is ever
    // constructed outside a recorder.
    class CreationKey
    {
        friend class TEventItem;
        CreationKey() = default;
    };

public:
    explicit TEventItem(CreationKey) {}

    // Creation bound to the kind: Kind's own construction runs TEventItem's, then the finished
    // item is appended. If Kind's construction throws, nothing was appended.
    template <class Kind = TEventItem>
    static Kind *Create(TDEventRecorder *ARecorder);
};

// A recorded button click: the click handler the button had when it was pressed.
class TClickItem : public TEventItem
{
public:
    using TEventItem::TEventItem;

    TNotifyEvent FOnClick;
};

// The recorded events, oldest first; owns every item in it.
class TDEventRecorder : public TObject
{
public:
    TDEventRecorder() = default;
    // Clear deletes only positions that hold an item, so the error it could raise never comes.
    ~TDEventRecorder() override; // NOLINT(bugprone-exception-escape)

    std::int32_t Count() const { return FList.Count(); }
    // Throws EListError "EventList Error" for a position that holds no item.
    TEventItem *Items(std::int32_t Index) const;
    // Frees the item at Index, then removes its position; the items behind move down.
    void Delete(std::int32_t Index);
    // Deletes from the end, so items are freed newest first.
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
