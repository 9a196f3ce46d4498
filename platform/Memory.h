// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <new>

// The requests for memory that a test can refuse one by one: the window's own objects, and each
// step of recording a press.
enum class TAllocation {
    Recorder, // the window's recorder
    Brush, // a brush
    RecorderRoom, // room in the recorder's list for one more event
    EventItem, // the event itself
    ListEntry, // the list box's entry
    ListScrollBar, // the list box's scroll range, grown by the entry
    ListPaintArea, // the area of the new entry, marked for painting
};

// Tests set RefuseAllocation to see how the program copes when there is no memory; it is null
// otherwise.
inline bool (*RefuseAllocation)(TAllocation Step) = nullptr;

// Memory kept back so that running out of it can be reported and survived: the error box needs
// some, and the toolkit aborts when it cannot get memory for an input event. When any request
// for memory fails, the reserve is let go so that the request succeeds; from then on the
// program's collections take no new element (and so report it) until the reserve is back.
namespace MemoryReserve {

inline constexpr std::size_t Size = std::size_t(4) << 20;
inline char *Block = nullptr; // never written, so it costs address space only
inline bool Installed = false;

inline bool take() noexcept
{
    if (!Block)
        Block = new (std::nothrow) char[Size];
    return Block != nullptr;
}

inline void release() noexcept
{
    delete[] Block;
    Block = nullptr;
}

inline void onFailure()
{
    if (!Block)
        throw std::bad_alloc();
    release();
}

inline void install()
{
    take();
    std::set_new_handler(onFailure);
    Installed = true;
}

inline void uninstall() noexcept
{
    std::set_new_handler(nullptr);
    release();
    Installed = false;
}

} // namespace MemoryReserve

// Where a test may refuse memory for one of the window's own objects.
inline void checkRefusal(TAllocation Step)
{
    if (RefuseAllocation && RefuseAllocation(Step))
        throw std::bad_alloc();
}

// The one place where the platform's collections ask for memory for a new element.
inline void checkAllocation(TAllocation Step)
{
    checkRefusal(Step);
    if (MemoryReserve::Installed && !MemoryReserve::take())
        throw std::bad_alloc();
}
