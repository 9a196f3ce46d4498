// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "Object.h"

#include "platform/memory/Memory.h"

void *TObject::operator new(std::size_t Size)
{
    checkRefusal();
    return ::operator new(Size);
}

void TObject::operator delete(void *Block) noexcept
{
    ::operator delete(Block);
}
