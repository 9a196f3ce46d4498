// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The root of every class of the program and of every platform component.
class TObject
{
public:
    TObject() = default;
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;
    // Virtual, so that an object freed through a root reference runs its own kind's destruction.
    virtual ~TObject() = default;
};

// The test of kind: whether Object is a Kind or of a kind derived from it. Never true for null.
template <class Kind>
bool isKind(const TObject *Object)
{
    return dynamic_cast<const Kind *>(Object) != nullptr;
}
