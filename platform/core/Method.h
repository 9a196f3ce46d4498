// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "Object.h"

#include <type_traits>
#include <utility>

// A bound handler: the pair (handler code, object it is bound to). Two are equal when both
// halves are equal; the default pair is the null handler, which is never called.
template <class... Args>
class TMethod
{
public:
    using Code = void (TObject::*)(Args...);

    constexpr TMethod() = default;

    template <class Receiver>
    TMethod(Receiver *Data, void (Receiver::*Method)(Args...))
        : FCode(static_cast<Code>(Method)), FData(Data)
    {
        static_assert(std::is_base_of_v<TObject, Receiver>, "handlers belong to a TObject");
    }

    bool isNull() const { return FCode == nullptr; }
    explicit operator bool() const { return !isNull(); }

    TObject *data() const { return FData; }

    // The call adjusts the object pointer from TObject to the handler's own class; g++'s vptr
    // sanitizer checks the adjusted pointer against TObject and wrongly reports it.
    template <class... CallArgs>
    __attribute__((no_sanitize("vptr"))) void operator()(CallArgs &&...Params) const
    {
        (FData->*FCode)(std::forward<CallArgs>(Params)...);
    }

    friend bool operator==(const TMethod &, const TMethod &) = default;

private:
    Code FCode = nullptr;
    TObject *FData = nullptr;
};

// Clicks, timer ticks, a form's creation and destruction.
using TNotifyEvent = TMethod<TObject *>;
