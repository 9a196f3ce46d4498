// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

// The toolkit and its libraries (fonts, keyboard, the X connection) use malloc, which calls no
// new-handler, and most crash or drop the X connection on a refusal. So a refused request the
// reserve can help spends it and is retried; glibc does the work. Program only: the tests and
// the sanitizers bring their own malloc.

#include "Memory.h"

#if defined(__GLIBC__) && !defined(HUELOOP_SANITIZER_ALLOCATOR)

#include "LibcAllocator.h"

#include <malloc.h>

#include <cerrno>

namespace {

// One arena, before any thread starts: glibc serves a refused request only from the thread's own
// arena or the main one, so a reserve freed elsewhere would not save the X connection's thread.
[[gnu::constructor]] void oneHeap() noexcept
{
    mallopt(M_ARENA_MAX, 1);
}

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
        return __libc_calloc(Count, Bytes); // overflow: no reserve can help
    return withReserve(Total, [=] { return __libc_calloc(Count, Bytes); });
}

// A refused realloc leaves the block intact, so retrying is safe.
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

// glibc requires free to be replaced along with the rest.
extern "C" void free(void *Block) noexcept
{
    __libc_free(Block);
}

#endif
