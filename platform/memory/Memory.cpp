// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "Memory.h"

#include "LibcAllocator.h"

#include <sys/mman.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <array>
#include <mutex>

namespace MemoryReserve {

namespace {

constexpr std::size_t PieceSize = Size / Pieces;

struct Piece
{
    void *At = nullptr;
    bool InHeap = false; // a block of the heap's free room, not a mapping of its own
};

// A refused request may come from any thread (the toolkit runs some of its own), so the pieces
// change only under the lock.
std::mutex Lock;
std::array<Piece, Pieces> Held{};
int HeldCount = 0;
bool Installed = false;
bool Reported = false; // once since it was installed

void *mapPiece() noexcept
{
    void *At = mmap(nullptr, PieceSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return At == MAP_FAILED ? nullptr : At;
}

void trimHeap() noexcept
{
#if defined(__GLIBC__)
    // Gives the system what is free at the heap's top, and drops the pages of what is free
    // inside it, so that a piece taken from there is not resident either.
    malloc_trim(0);
#endif
}

void *heapPiece() noexcept
{
#if defined(__GLIBC__)
    return __libc_malloc(PieceSize);
#else
    return nullptr;
#endif
}

void giveBack(Piece &P) noexcept
{
#if defined(__GLIBC__)
    if (P.InHeap)
        __libc_free(P.At);
    else
#endif
        munmap(P.At, PieceSize);
    P = {};
    --HeldCount;
}

void judgeLocked() noexcept
{
    const int Enough = Reported ? PiecesEnough : Pieces;
    Short.store(Installed && HeldCount < Enough, std::memory_order_relaxed);
}

void releaseLocked() noexcept
{
    for (Piece &P : Held)
        if (P.At)
            giveBack(P);
    judgeLocked();
}

void takeLocked() noexcept
{
    bool Trimmed = false;
    for (Piece &P : Held) {
        if (P.At)
            continue;
        P.At = mapPiece();
        if (!P.At && !Trimmed) {
            Trimmed = true;
            trimHeap();
            P.At = mapPiece();
        }
        if (!P.At) {
            P.At = heapPiece();
            P.InHeap = P.At != nullptr;
        }
        if (!P.At)
            break;
        ++HeldCount;
    }
    judgeLocked();
}

} // namespace

void install() noexcept
{
    const std::lock_guard Guard(Lock);
    Installed = true;
    takeLocked();
}

void uninstall() noexcept
{
    const std::lock_guard Guard(Lock);
    Installed = false;
    Reported = false;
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

bool spendFor(std::size_t Bytes) noexcept
{
    if (Bytes > Size)
        return false;
    const std::lock_guard Guard(Lock);
    if (HeldCount == 0)
        return false;
    releaseLocked();
    return true;
}

void releaseForReport() noexcept
{
    const std::lock_guard Guard(Lock);
    Reported = true;
    releaseLocked();
}

bool held() noexcept
{
    const std::lock_guard Guard(Lock);
    return HeldCount == Pieces;
}

} // namespace MemoryReserve
