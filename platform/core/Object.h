// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The root class, bound handlers, the exception family and the list of references: what the
// recorder and every control are made of. No toolkit.

#include "platform/memory/Memory.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <exception>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The root of every class of the program and of every platform component.
class TObject
{
public:
    TObject() = default;
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;
    // Virtual, so that an object freed through a root reference runs its own kind's destruction.
    virtual ~TObject() = default;

    // Making an object with new is a request for memory that a test may refuse.
    static void *operator new(std::size_t Size)
    {
        checkRefusal();
        return ::operator new(Size);
    }
    static void operator delete(void *Block) noexcept { ::operator delete(Block); }
    // Declaring the one above hides the standard placement form, which the toolkit's type
    // registry uses.
    static void *operator new(std::size_t, void *Place) noexcept { return Place; }
};

// The test of kind: whether Object is a Kind or of a kind derived from it. Never true for null.
template <class Kind>
bool isKind(const TObject *Object)
{
    return dynamic_cast<const Kind *>(Object) != nullptr;
}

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

    explicit operator bool() const { return FCode != nullptr; }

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

// The root of the platform's exception family; carries a message text (UTF-8).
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

// What running out of memory is reported as.
class EOutOfMemory : public Exception
{
public:
    EOutOfMemory() : Exception("Out of memory") {}
};

// An ordered list of untyped references; it only refers to what they point at. This is where
// the program's collections ask for memory, so that running short refuses a new entry whole.
class TList
{
public:
    int Count() const { return int(FItems.size()); }

    // Makes room for one more entry, so that the Add that follows cannot fail. Throws
    // std::bad_alloc when there is no memory for it, and the list is as it was.
    void Expand()
    {
        checkAllocation();
        if (FItems.size() == FItems.capacity())
            FItems.reserve(std::max<std::size_t>(16, 2 * FItems.capacity()));
    }
    // Appends Item. Cannot fail after Expand; otherwise as Expand, all or nothing.
    void Add(void *Item)
    {
        if (FItems.size() == FItems.capacity())
            Expand();
        FItems.push_back(Item);
    }

    // The entry at Index, which must hold one (the owners check their bounds and report in
    // their own words).
    void *Items(int Index) const
    {
        assert(Index >= 0 && Index < Count());
        return FItems[std::size_t(Index)];
    }

    // Removes the entry at Index, which must hold one; those behind it move down one. Once the
    // last is gone, the room the list held goes back, and with it the memory kept back for
    // running short is made whole again, as far as memory allows.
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
