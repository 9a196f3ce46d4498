// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "List.h"

#include "platform/memory/Memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

static_assert(std::size_t(TList::BlocksPerMapping) * TList::BlockSize * sizeof(void *)
              <= TList::MappingBytes);

namespace {

// Room for one more in Directory, grown by doubling so that appending stays cheap.
template <class Entry>
void roomForOne(std::vector<Entry> &Directory)
{
    if (Directory.size() == Directory.capacity())
        Directory.reserve(std::max<std::size_t>(16, Directory.capacity() * 2));
}

// A mapping of Bytes. Refused as a request of the heap is: with the reserve given back, if that
// can help, it is asked once more; then it throws std::bad_alloc.
void *map(std::size_t Bytes)
{
    const auto Map = [Bytes] {
        return mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    };
    void *Mapping = Map();
    if (Mapping == MAP_FAILED && MemoryReserve::spendFor(Bytes))
        Mapping = Map();
    if (Mapping == MAP_FAILED)
        throw std::bad_alloc();
    return Mapping;
}

} // namespace

TList::Place TList::search(int Index) const
{
    // The last block whose start is at or before Index. The blocks before FFullBlocks and the
    // last one were tried already.
    const auto From = FStarts.begin() + FFullBlocks;
    const auto To = FStarts.end() - 1;
    const int Block = int(std::upper_bound(From, To, Index) - FStarts.begin()) - 1;
    return {Block, Index - FStarts[Block]};
}

void TList::expandByBlock()
{
    // The directory first: should the block then fail, the entries are as they were, and only
    // the directory's capacity has grown.
    roomForOne(FBlocks);
    roomForOne(FStarts);
    if (!FSpare)
        FSpare = takeBlock();
}

void **TList::takeBlock()
{
    if (FFreeBlocks) {
        void **Block = FFreeBlocks;
        FFreeBlocks = static_cast<void **>(*Block);
        return Block;
    }
    if (FUncarved == 0) {
        if (FCarved + 1 == int(FMappings.size())) {
            roomForOne(FMappings); // first, as with the directory
            FMappings.push_back(map(MappingBytes));
            FMappedBytes.fetch_add(MappingBytes, std::memory_order_relaxed);
        }
        ++FCarved;
        FUncarved = BlocksPerMapping;
    }
    const int Used = BlocksPerMapping - FUncarved--;
    return static_cast<void **>(FMappings[std::size_t(FCarved)]) + std::ptrdiff_t(Used) * BlockSize;
}

void TList::releaseMappings() noexcept
{
    for (void *Mapping : FMappings)
        munmap(Mapping, MappingBytes);
    FMappedBytes.fetch_sub(FMappings.size() * MappingBytes, std::memory_order_relaxed);
    std::vector<void *>().swap(FMappings);
}

void TList::appendBlock() noexcept
{
    // Expand made room in both directories and left a block ready.
    FBlocks.push_back(FSpare);
    FStarts.push_back(FCount);
    FSpare = nullptr;
}

void TList::release(void **Block) noexcept
{
    if (FSpare) {
        *Block = FFreeBlocks;
        FFreeBlocks = Block;
    } else {
        FSpare = Block;
    }
}

// No entry is left: every block is free to be handed out again, from the first mapping on.
void TList::emptied() noexcept
{
    FBlocks.clear();
    FStarts.clear();
    FSpare = nullptr;
    FFreeBlocks = nullptr;
    FCarved = -1;
    FUncarved = 0;
}

// After the last entry went: its block fits into the one before, or was the only one and is
// empty.
void TList::lastBlockShrank() noexcept
{
    const int Last = int(FBlocks.size()) - 1;
    if (Last > 0)
        mergeWithPrevious(Last);
    else
        emptied();
}

void TList::deleteAt(int Index) noexcept
{
    const Place At = locate(Index);
    void **Entries = FBlocks[At.Block];
    const int Left = blockCount(At.Block) - 1;
    std::memmove(Entries + At.Offset, Entries + At.Offset + 1,
                 std::size_t(Left - At.Offset) * sizeof(void *));
    --FCount;
    for (auto Start = FStarts.begin() + At.Block + 1; Start != FStarts.end(); ++Start)
        --*Start;
    FFullBlocks = std::min(FFullBlocks, At.Block);
    // Any two neighbours hold more than a block's worth between them, so there are never more
    // than about 2 * Count / BlockSize blocks, and an empty one never stays.
    if (At.Block > 0 && blockCount(At.Block - 1) + Left <= BlockSize)
        mergeWithPrevious(At.Block);
    else if (At.Block + 1 < int(FBlocks.size()) && Left + blockCount(At.Block + 1) <= BlockSize)
        mergeWithPrevious(At.Block + 1);
    else if (Left == 0) // the only block
        emptied();
}

void TList::mergeWithPrevious(int Block) noexcept
{
    const int Into = Block - 1;
    std::memcpy(FBlocks[Into] + blockCount(Into), FBlocks[Block],
                std::size_t(blockCount(Block)) * sizeof(void *));
    release(FBlocks[Block]);
    FBlocks.erase(FBlocks.begin() + Block);
    FStarts.erase(FStarts.begin() + Block);
}

void TList::Clear() noexcept
{
    FCount = 0;
    FFullBlocks = 0;
    emptied();
    releaseMappings();
    // Swapped out rather than cleared, so that their capacity goes too.
    std::vector<void **>().swap(FBlocks);
    std::vector<int>().swap(FStarts);
}
