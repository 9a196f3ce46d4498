// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

// The program's own malloc. The toolkit and the libraries under it (fonts, keyboard, the X
// connection) ask malloc's family for memory, which calls no new-handler, and most of them cannot
// cope with a refusal: the toolkit throws through code built without exception handling, others
// crash or drop the X connection. Here a refused request that the reserve can help spends it and
// is tried again, so the reserve stands behind every request of every thread, the program's
// operator new included (the C++ library's asks malloc). The C library's allocator does the work;
// this only stands in front of it, on its failure path alone.
//
// Linked into the program alone: the tests bring their own malloc, and the sanitizers theirs.

#include "Memory.h"

#if defined(__GLIBC__) && !defined(HUELOOP_SANITIZER_ALLOCATOR)

#include "LibcAllocator.h"

#include <malloc.h>

#include <cerrno>

namespace {

// One heap for every thread, set before any thread starts. The C library gives each thread that
// allocates a heap of its own, and serves a refused request only from that one or the main one:
// the reserve, taken back from wherever the window's thread then allocated, would be given back
// where the toolkit's threads cannot reach it, and one of their requests refused all the same
// (the X connection's, which then breaks).
[[gnu::constructor]] void oneHeap() noexcept
{
    mallopt(M_ARENA_MAX, 1);
}

// A block of Bytes from Ask, tried again once the reserve is given back, if that can help.
template <class Request>
void *withReserve(std::size_t Bytes, Request Ask) noexcept
{
    void *Block = Ask();
    if (!Block && MemoryReserve::spendFor(Bytes))
        Block = Ask();
    return Block;
}

} // namespace

extern "C" void *malloc(std::size_t Bytes) noexcept
{
    return withReserve(Bytes, [=] { return __libc_malloc(Bytes); });
}

extern "C" void *calloc(std::size_t Count, std::size_t Bytes) noexcept
{
    std::size_t Total = 0;
    if (__builtin_mul_overflow(Count, Bytes, &Total))
        return __libc_calloc(Count, Bytes); // refused as it should be, and not the reserve's
    return withReserve(Total, [=] { return __libc_calloc(Count, Bytes); });
}

// A refused realloc leaves the block as it was, so it can be asked again.
extern "C" void *realloc(void *Block, std::size_t Bytes) noexcept
{
    if (Bytes == 0)
        return __libc_realloc(Block, Bytes);
    return withReserve(Bytes, [=] { return __libc_realloc(Block, Bytes); });
}

extern "C" void *memalign(std::size_t Alignment, std::size_t Bytes) noexcept
{
    return withReserve(Bytes, [=] { return __libc_memalign(Alignment, Bytes); });
}

extern "C" void *aligned_alloc(std::size_t Alignment, std::size_t Bytes) noexcept
{
    return memalign(Alignment, Bytes);
}

extern "C" int posix_memalign(void **Out, std::size_t Alignment, std::size_t Bytes) noexcept
{
    // The C library's checks: a power of two, and a multiple of a pointer's size.
    if (Alignment % sizeof(void *) != 0 || (Alignment & (Alignment - 1)) != 0 || Alignment == 0)
        return EINVAL;
    void *Block = memalign(Alignment, Bytes);
    if (!Block)
        return ENOMEM;
    *Out = Block;
    return 0;
}

extern "C" void *valloc(std::size_t Bytes) noexcept
{
    return withReserve(Bytes, [=] { return __libc_valloc(Bytes); });
}

extern "C" void *pvalloc(std::size_t Bytes) noexcept
{
    return withReserve(Bytes, [=] { return __libc_pvalloc(Bytes); });
}

// Replaced with the others, as the C library asks of any replacement.
extern "C" void free(void *Block) noexcept
{
    __libc_free(Block);
}

#endif
