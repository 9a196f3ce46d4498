// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>

// The root of every class of the program and of every platform component.
class TObject
{
public:
    TObject() = default;
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;
    // Virtual, so that an object freed through a root reference runs its own kind's destruction.
    virtual ~TObject() = default;

    // Making an object with new is a request for memory that a test may refuse
    // (platform/memory/Memory.h).
    static void *operator new(std::size_t Size);
    static void operator delete(void *Block) noexcept;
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
