// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <atomic>
#include <cstddef>
#include <new>

// Running out of memory, survived and reported. The rules:
//
// - What is kept back: 4 MiB in 16 pieces. At start each piece is a mapping of its own,
//   private and writable as the heap's memory is, so that every cap counts it as the heap's:
//   the address-space cap (RLIMIT_AS), the data cap (RLIMIT_DATA) and the commit charge under
//   strict overcommit. It is never written, so it is never resident.
// - When memory is short: from the first request the system refuses that the reserve can help,
//   until the reserve is back. Only the allocator's failure path notices that; while memory is
//   plenty a new element of the program's collections costs one load of a flag, and nothing
//   asks the system anything.
// - A refused request (any of malloc's family, operator new through it): one of at most the
//   reserve's size gives the whole reserve back to the system and is tried again, and memory is
//   short from then on. A larger one fails as it would without the reserve and leaves it alone:
//   giving it up could not have made that fit.
// - While memory is short, every new element of the program's collections first takes back
//   what is missing of the reserve; until it is back it is refused, the action fails whole and
//   "Out of memory." is reported, over a box shown with all that was held given back. Back
//   means no more than a piece short of the most held since start or since the last report,
//   and never less than half: a spending that nothing freed made good is reported
//   within a piece's worth of presses, with nearly all of the reserve in hand, while what the
//   box and the toolkit keep for good of what they took (their threads' heaps grow under a
//   burst of input, and keep the room) cannot keep memory short round after round.
// - How room comes back: what the program frees, Clear Events above all, goes back to the heap,
//   which gives the system only what is free at its top. So a piece is taken back as a fresh
//   mapping where the caps leave room, after the heap is trimmed, and otherwise as a block of
//   the heap's own free room, written only in its first and last page. Either way the room that
//   was freed counts, and presses record again as soon as the freed room makes the reserve
//   whole enough, every time. Once a collection is emptied the reserve is made as whole as the
//   freed room allows, so that each time memory runs short as much stands behind it as the
//   first time. Every thread allocates from the one heap (Malloc.cpp), so that the room the
//   reserve holds there serves whichever thread memory then refuses.
namespace MemoryReserve {

inline constexpr std::size_t Size = std::size_t(4) << 20;
inline constexpr int Pieces = 16;
inline constexpr std::size_t EnoughAfterReport = Size / 2;

// Whether this build has the program's own malloc (Malloc.cpp), through which the toolkit's and
// the libraries' refused requests spend the reserve: the GNU C library's, and no sanitizer's
// allocator in its place.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)                            \
    || __has_feature(memory_sanitizer)
#define HUELOOP_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HUELOOP_SANITIZER_ALLOCATOR 1
#endif
#if defined(__GLIBC__) && !defined(HUELOOP_SANITIZER_ALLOCATOR)
inline constexpr bool OwnAllocator = true;
#else
inline constexpr bool OwnAllocator = false;
#endif

// Set while memory is short; read on every new element, so it is read without the lock.
inline std::atomic<bool> Short{false};

// Maps the reserve, at start.
void install() noexcept;
// Gives it all back, at the end.
void uninstall() noexcept;
// While memory is short: takes back what is missing, as far as memory allows. True once memory
// is no longer short.
bool take() noexcept;
// Once much has been freed (a collection emptied): takes back what is missing, as far as memory
// allows, short or not. A report leaves the reserve only as whole as memory then allowed, and
// nothing else would make it whole again before memory next runs short.
void refill() noexcept;
// Gives all of it back to the system for a request of Bytes that was refused: true when that
// may help, and the request is worth trying again.
bool spendFor(std::size_t Bytes) noexcept;
// Gives all of it back for a report of running out of memory, so that the box has room.
void releaseForReport() noexcept;
// Whether all of it is held now.
bool held() noexcept;

} // namespace MemoryReserve

// Tests set RefuseAllocation to see how the program copes when there is no memory. It is asked
// once for each request for memory the program makes of its own, in the order they are made:
// every TObject made with new (platform/core/Object.h), and every new element of the recorder
// and of the platform's collections (checkAllocation). A true answer refuses that request. No
// request is named here: a test picks one by its number, and the code that makes it says what
// it is for. Null otherwise.
inline bool (*RefuseAllocation)() = nullptr;

// Where a test may refuse a request for memory.
inline void checkRefusal()
{
    if (RefuseAllocation && RefuseAllocation())
        throw std::bad_alloc();
}

// The one place where the program's collections ask for memory for a new element.
inline void checkAllocation()
{
    checkRefusal();
    if (MemoryReserve::Short.load(std::memory_order_relaxed) && !MemoryReserve::take())
        throw std::bad_alloc();
}
