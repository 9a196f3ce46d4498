// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "Memory.h"

#include "LibcAllocator.h"

#include <malloc.h>
#include <sys/mman.h>

#include <array>
#include <atomic>
#include <mutex>
#include <utility>

namespace MemoryReserve {

namespace {

constexpr std::size_t PieceSize = Size / Pieces;

// A failed request may come from any thread (the toolkit runs some of its own), so the pieces
// change only under the lock; the count is read without it where held is enough to know.
std::mutex Lock;
std::array<void *, Pieces> Held{};
std::atomic<int> HeldCount{0};
std::atomic<bool> Installed{false};
std::atomic<bool> Reported{false}; // once, since it was installed

// Never written, so a piece costs address space only.
void *mapPiece(std::size_t Bytes) noexcept
{
    void *Piece =
        mmap(nullptr, Bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return Piece == MAP_FAILED ? nullptr : Piece;
}

// Whether Bytes of address space are free now: mapped, and given back at once.
bool addressSpaceFree(std::size_t Bytes) noexcept
{
    void *Probe = mapPiece(Bytes);
    if (Probe)
        munmap(Probe, Bytes);
    return Probe != nullptr;
}

void releaseLocked() noexcept
{
    for (void *&Piece : Held)
        if (Piece) {
            munmap(Piece, PieceSize);
            Piece = nullptr;
        }
    HeldCount = 0;
}

// Whether the request that failed is one the reserve can help: with a whole reserve's worth of
// address space still free, it asked for more than the reserve could add (a huge vector, a
// request that was never going to fit), and spending the reserve on it would only lose it.
bool reserveCanHelp() noexcept
{
    return !addressSpaceFree(Size);
}

// Gives the reserve back to the system for a request that failed, if that helps: true when it
// did, and the request is worth trying again.
bool spend() noexcept
{
    const std::lock_guard Guard(Lock);
    if (HeldCount == 0 || !reserveCanHelp())
        return false;
    releaseLocked();
    return true;
}

void onFailure()
{
    if (!spend())
        throw std::bad_alloc();
    // the request is tried again
}

// Whether malloc can give this thread Bytes now, in blocks small enough to come from the heap:
// asked for, and given back at once. The C library's own entry points, so that a refusal here
// is only an answer, never a reason to spend the reserve (see MallocReserve.cpp).
bool heapRoom(std::size_t Bytes) noexcept
{
    std::array<void *, 4> Blocks{};
    bool All = true;
    for (void *&Block : Blocks) {
        Block = __libc_malloc(Bytes / Blocks.size());
        if (!Block) {
            All = false;
            break;
        }
    }
    for (void *Block : Blocks)
        __libc_free(Block);
    return All;
}

// Whether a piece's worth of memory is free besides the reserve. A new element that would leave
// the toolkit less than that is refused instead, and so reported with the reserve still in
// hand, before a request of the toolkit's has to spend it. What the heap holds free counts: the
// heap gives back to the system only what is free at its top, so after Clear Events most of the
// room there is may be inside it, for malloc and not for the reserve's mappings.
bool roomBeside() noexcept
{
    return addressSpaceFree(PieceSize) || heapRoom(PieceSize);
}

bool takeLocked() noexcept
{
    if (HeldCount == Pieces)
        return true;
    // What the program freed (Clear Events, say) is in the heap; the heap gives back to the
    // system only what is free at its top, and only when asked.
    bool Trimmed = false;
    for (void *&Piece : Held)
        while (!Piece) {
            Piece = mapPiece(PieceSize);
            if (Piece)
                ++HeldCount;
            else if (!std::exchange(Trimmed, true))
                malloc_trim(0);
            else
                return Reported && HeldCount >= PiecesEnough;
        }
    return true;
}

} // namespace

bool spendFor(std::size_t Bytes) noexcept
{
    return Bytes <= Size && spend();
}

bool take() noexcept
{
    const std::lock_guard Guard(Lock);
    const bool Back = takeLocked();
    // Room beside the reserve comes first: pieces beyond what counts as back go again until
    // there is some.
    const int Least = Reported ? PiecesEnough : Pieces;
    for (auto Piece = Held.rbegin(); Piece != Held.rend() && HeldCount > Least; ++Piece) {
        if (roomBeside())
            break;
        if (*Piece) {
            munmap(*Piece, PieceSize);
            *Piece = nullptr;
            --HeldCount;
        }
    }
    return Back && roomBeside();
}

void release() noexcept
{
    const std::lock_guard Guard(Lock);
    releaseLocked();
}

void releaseForReport() noexcept
{
    release();
    Reported = true;
}

bool held() noexcept
{
    return HeldCount == Pieces;
}

void install()
{
    take();
    std::set_new_handler(onFailure);
    Installed = true;
}

void uninstall() noexcept
{
    std::set_new_handler(nullptr);
    release();
    Reported = false;
    Installed = false;
}

bool installed() noexcept
{
    return Installed;
}

} // namespace MemoryReserve
