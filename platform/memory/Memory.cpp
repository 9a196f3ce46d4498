// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "Memory.h"

#include "LibcAllocator.h"

#include <sys/mman.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <mutex>

namespace MemoryReserve {

namespace {

// Heap room comes in smaller blocks, largest first: freed room there lies in runs of a few KiB
// between what the toolkit keeps.
constexpr std::size_t PieceSize = Size / Pieces;
constexpr std::size_t LargestHeapBlock = PieceSize / 4;
constexpr std::size_t SmallestHeapBlock = 4096;

struct Part
{
    void *At = nullptr;
    std::size_t Bytes = 0;
    bool InHeap = false;
};

// Refusals come from any thread (the toolkit runs its own), hence the lock.
std::mutex Lock;
std::array<Part, Size / SmallestHeapBlock> Held{};
std::size_t HeldBytes = 0;
bool Installed = false;
// The most held since start or since the last report.
std::size_t MostHeld = 0;

void *mapPiece() noexcept
{
    void *At = mmap(nullptr, PieceSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return At == MAP_FAILED ? nullptr : At;
}

void trimHeap() noexcept
{
#if defined(__GLIBC__)
    // Also drops the pages of free room inside the heap, so blocks taken there are not resident.
    malloc_trim(0);
#endif
}

void *heapBlock(std::size_t Bytes) noexcept
{
#if defined(__GLIBC__)
    return __libc_malloc(Bytes);
#else
    (void)Bytes;
    return nullptr;
#endif
}

void giveBack(Part &P) noexcept
{
#if defined(__GLIBC__)
    if (P.InHeap)
        __libc_free(P.At);
    else
#endif
        munmap(P.At, P.Bytes);
    HeldBytes -= P.Bytes;
    P = {};
}

void judgeLocked() noexcept
{
    MostHeld = std::max(MostHeld, HeldBytes);
    // A piece less than the most, for what the toolkit keeps for good of what it took.
    const std::size_t Enough =
        std::max(EnoughAfterReport, MostHeld - std::min(MostHeld, PieceSize));
    Short.store(Installed && HeldBytes < Enough, std::memory_order_relaxed);
}

void releaseLocked() noexcept
{
    for (Part &P : Held)
        if (P.At)
            giveBack(P);
    judgeLocked();
}

template <class Request>
bool holdOne(std::size_t Bytes, bool InHeap, Request Ask) noexcept
{
    for (Part &P : Held)
        if (!P.At) {
            P.At = Ask();
            if (!P.At)
                return false;
            P.Bytes = Bytes;
            P.InHeap = InHeap;
            HeldBytes += Bytes;
            return true;
        }
    return false;
}

void takeLocked() noexcept
{
    bool Trimmed = false;
    while (HeldBytes + PieceSize <= Size) {
        if (holdOne(PieceSize, false, mapPiece))
            continue;
        if (Trimmed)
            break;
        Trimmed = true;
        trimHeap();
    }
    for (std::size_t Block = LargestHeapBlock; Block >= SmallestHeapBlock; Block /= 4) {
        const auto Ask = [=] { return heapBlock(Block); };
        while (HeldBytes + Block <= Size && holdOne(Block, true, Ask)) {}
    }
    judgeLocked();
}

} // namespace

void install() noexcept
{
    const std::lock_guard Guard(Lock);
    Installed = true;
    MostHeld = 0;
    takeLocked();
}

void uninstall() noexcept
{
    const std::lock_guard Guard(Lock);
    Installed = false;
    releaseLocked();
}

bool take() noexcept
{
    if (!Short.load(std::memory_order_relaxed))
        return true;
    const std::lock_guard Guard(Lock);
    if (Short.load(std::memory_order_relaxed))
        takeLocked();
    return !Short.load(std::memory_order_relaxed);
}

void refill() noexcept
{
    const std::lock_guard Guard(Lock);
    if (Installed && HeldBytes < Size)
        takeLocked();
}

bool spendFor(std::size_t Bytes) noexcept
{
    if (Bytes > Size)
        return false;
    const std::lock_guard Guard(Lock);
    if (HeldBytes == 0)
        return false;
    releaseLocked();
    return true;
}

void releaseForReport() noexcept
{
    const std::lock_guard Guard(Lock);
    MostHeld = 0;
    releaseLocked();
}

bool held() noexcept
{
    const std::lock_guard Guard(Lock);
    return HeldBytes == Size;
}

} // namespace MemoryReserve
