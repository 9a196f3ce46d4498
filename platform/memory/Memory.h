// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <atomic>
#include <cstddef>
#include <new>

// Running out of memory, survived and reported.
// - The reserve: 4 MiB in 16 private writable mappings, so every cap (RLIMIT_AS, RLIMIT_DATA,
//   strict overcommit) counts it as heap; never written, so never resident.
// - A refused request of at most Size gives the whole reserve back and is retried; memory is
//   short from then on. A larger one fails untouched: freeing the reserve could not make it fit.
// - While short, each new collection element first takes back what is missing, and is refused
//   until the reserve is back: the action fails whole and "Out of memory." is reported. Back is
//   within a piece of the most held since start or the last report, never under half, so what
//   the toolkit keeps for good (its threads' heaps grow under bursts) cannot keep memory short.
// - Freed room goes to the heap, which returns only its top to the system, so a piece comes back
//   as a fresh mapping after a trim where the caps allow, else as a block of the heap's room.
// - Every thread shares one heap (Malloc.cpp), so the reserve serves whichever one is refused.
namespace MemoryReserve {

inline constexpr std::size_t Size = std::size_t(4) << 20;
inline constexpr int Pieces = 16;
inline constexpr std::size_t EnoughAfterReport = Size / 2;

// Whether Malloc.cpp is in: it needs glibc's allocator, not a sanitizer's.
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

// Read on every new element, so without the lock.
inline std::atomic<bool> Short{false};

void install() noexcept;
void uninstall() noexcept;
// True once memory is no longer short.
bool take() noexcept;
// After a collection is emptied, short or not: nothing else would make the reserve whole again
// after a report before memory next runs short.
void refill() noexcept;
// True when giving the reserve back may let a refused request of Bytes succeed.
bool spendFor(std::size_t Bytes) noexcept;
// So the report's box has room.
void releaseForReport() noexcept;
bool held() noexcept;

} // namespace MemoryReserve

// Tests set this to refuse one of the program's own requests, picked by number: it is asked once
// per TObject made with new and per new collection element, in order.
inline bool (*RefuseAllocation)() = nullptr;

inline void checkRefusal()
{
    if (RefuseAllocation && RefuseAllocation())
        throw std::bad_alloc();
}

// Every new collection element asks here first.
inline void checkAllocation()
{
    checkRefusal();
    if (MemoryReserve::Short.load(std::memory_order_relaxed) && !MemoryReserve::take())
        throw std::bad_alloc();
}
