// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <new>

// Tests set RefuseAllocation to see how the program copes when there is no memory. It is asked
// once for each request for memory the program makes of its own, in the order they are made:
// every TObject made with new (Object.h), and every new element of the recorder and of the
// platform's collections (checkAllocation). A true answer refuses that request. The core names
// none of them: a test picks one by its number, and the code that makes it says what it is for.
// Null otherwise.
inline bool (*RefuseAllocation)() = nullptr;

// Memory kept back so that running out of it can be reported and survived: the error box needs
// some, and the toolkit aborts when it cannot get memory for an input event. When a request for
// memory that the reserve could satisfy fails, the reserve is let go so that the request
// succeeds; from then on the program's collections take no new element (and so report it) until
// the reserve is back.
//
// The reserve is address space only, in mappings of its own: let go, it is given back to the
// system at once (memory from the heap would stay with the heap), and it is taken back piece by
// piece, so whatever comes back is kept. Until the first report it counts as back only whole;
// from then on, once enough of it is held to report the next failure. Either way a piece's worth
// of memory must be free beside it (address space, or room the heap already holds), so that a
// press is refused, and reported, before the toolkit's next requests would need the reserve.
namespace MemoryReserve {

// The error box, built at start, takes 56 to 64 KiB more address space to show (measured in four
// runs under a real limit, the whole reserve let go: tests/e2e/out_of_memory.py prints it with
// OOM_DEBUG=1). After a report, enough is three quarters: the 1 MiB left out covers what the box
// and the presses before it keep for good, so that the reserve can come back at all; the rest is
// room for the toolkit's own input handling while memory is short.
inline constexpr std::size_t Size = std::size_t(4) << 20;
inline constexpr int Pieces = 16;
inline constexpr int PiecesEnough = 12;

// Takes back what is missing of the reserve, as far as memory allows; true once it counts as
// back.
bool take() noexcept;
// Gives all of it back to the system.
void release() noexcept;
// Gives all of it back for a report of running out of memory: from then on, enough of it counts
// as back, and pieces beyond that make way for room beside it.
void releaseForReport() noexcept;
// Gives all of it back to the system for a request of Bytes that failed, if that helps: true
// when it did, and the request is worth trying again. A request larger than the reserve, or
// one that would fail with it given back, is not helped by it.
bool spendFor(std::size_t Bytes) noexcept;
// Whether all of it is held now.
bool held() noexcept;
// Keeps the reserve and spends it, through the new-handler, on the first failed request it can
// help. The program's own malloc (MallocReserve.cpp) spends it the same way for the libraries
// that ask malloc directly.
void install();
void uninstall() noexcept;
bool installed() noexcept;

} // namespace MemoryReserve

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
    if (MemoryReserve::installed() && !MemoryReserve::take())
        throw std::bad_alloc();
}
