// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

// The program's own malloc. The toolkit and the libraries under it (fonts, keyboard, the X
// connection) ask malloc for memory, which calls no new-handler, and most of them cannot cope
// with a refusal: the toolkit throws through code built without exception handling, others
// crash or drop the X connection. Here a refused request spends the reserve, as operator new's
// does, and is tried again, so the reserve stands behind every request of every thread, not only
// the program's own. The C library's allocator does the work; this only stands in front of it.
//
// Linked into the program alone: the tests bring their own malloc, and the sanitizers theirs.

#include "LibcAllocator.h"
#include "Memory.h"

extern "C" void *malloc(std::size_t Bytes) noexcept
{
    void *Block = __libc_malloc(Bytes);
    if (!Block && MemoryReserve::spendFor(Bytes))
        Block = __libc_malloc(Bytes);
    return Block;
}

extern "C" void *calloc(std::size_t Count, std::size_t Bytes) noexcept
{
    void *Block = __libc_calloc(Count, Bytes);
    std::size_t Total = 0;
    if (!Block && !__builtin_mul_overflow(Count, Bytes, &Total) && MemoryReserve::spendFor(Total))
        Block = __libc_calloc(Count, Bytes);
    return Block;
}

// A refused realloc leaves the block as it was, so it can be asked again.
extern "C" void *realloc(void *Block, std::size_t Bytes) noexcept
{
    void *Moved = __libc_realloc(Block, Bytes);
    if (!Moved && Bytes != 0 && MemoryReserve::spendFor(Bytes))
        Moved = __libc_realloc(Block, Bytes);
    return Moved;
}

// Replaced with the others, as the C library asks of any replacement.
extern "C" void free(void *Block) noexcept
{
    __libc_free(Block);
}
