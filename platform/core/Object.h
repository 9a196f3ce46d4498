// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The root class, bound handlers, exceptions and the reference list; no toolkit here.

#include "platform/memory/Memory.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <exception>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class TObject
{
public:
    TObject() = default;
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;
    virtual ~TObject() = default;

    // A test may refuse this allocation.
    static void *operator new(std::size_t Size)
    {
        checkRefusal();
        return ::operator new(Size);
    }
    static void operator delete(void *Block) noexcept { ::operator delete(Block); }
    // Declaring new hides placement new, which the toolkit's type registry needs.
    static void *operator new(std::size_t, void *Place) noexcept { return Place; }
};

template <class Kind>
bool isKind(const TObject *Object)
{
    return dynamic_cast<const Kind *>(Object) != nullptr;
}

// A handler bound to its object; the default one is null and never called.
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

    explicit operator bool() const { return FCode != nullptr; }

    TObject *data() const { return FData; }

    // g++'s vptr sanitizer wrongly flags the this-adjustment to the handler's class.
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

// Message is UTF-8.
class Exception : public TObject, public std::exception
{
public:
    explicit Exception(std::string Message) : FMessage(std::move(Message)) {}
    Exception(const Exception &Other) : TObject(), std::exception(Other), FMessage(Other.FMessage)
    {}

    const std::string &Message() const noexcept { return FMessage; }
    const char *what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

// A position in a list that holds no entry.
class EListError : public Exception
{
public:
    using Exception::Exception;
};

class EOutOfMemory : public Exception
{
public:
    EOutOfMemory() : Exception("Out of memory") {}
};

// Untyped references, not owned. The program's collections get their memory here, so running
// short refuses a new entry whole.
class TList
{
public:
    int Count() const { return int(FItems.size()); }

    // Room for one more, so the next Add cannot fail; std::bad_alloc leaves the list unchanged.
    void Expand()
    {
        checkAllocation();
        if (FItems.size() == FItems.capacity())
            FItems.reserve(std::max<std::size_t>(16, 2 * FItems.capacity()));
    }
    // Cannot fail after Expand; otherwise all or nothing.
    void Add(void *Item)
    {
        if (FItems.size() == FItems.capacity())
            Expand();
        FItems.push_back(Item);
    }

    // The owners check bounds and report in their own words.
    void *Items(int Index) const
    {
        assert(Index >= 0 && Index < Count());
        return FItems[std::size_t(Index)];
    }

    // Emptying gives the room back, so the low-memory reserve can be refilled.
    void Delete(int Index) noexcept
    {
        assert(Index >= 0 && Index < Count());
        FItems.erase(FItems.begin() + Index);
        if (FItems.empty())
            Clear();
    }
    void Clear() noexcept
    {
        std::vector<void *>().swap(FItems);
        MemoryReserve::refill();
    }

private:
    std::vector<void *> FItems;
};
