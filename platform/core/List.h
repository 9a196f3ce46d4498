// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstddef>
#include <vector>

// An ordered list of untyped references, for lists that grow to millions and lose entries
// anywhere. The entries are kept in blocks of BlockSize, with the index where each block
// starts, so that a Delete moves the rest of one block and counts down the starts behind it,
// never the whole list. The list only refers to what its entries point at.
//
// The blocks are carved from mappings of their own, not from the heap. There they would lie
// between the small objects the entries point at, one among every few dozen, and the heap frees
// and merges such a patchwork at about half the speed it frees the objects alone, which Clear
// Events, freeing a million, would feel.
class TList
{
public:
    // A Delete moves at most a block, 1000 bytes, and counts down the starts of the blocks
    // behind it, and once entries have gone a read searches those starts; while none has, it
    // divides.
    static constexpr int BlockSize = 125;
    // A mapping holds this many blocks, 64 KiB, so that one is asked of the system for every
    // 8,125 entries.
    static constexpr int BlocksPerMapping = 65;
    static constexpr std::size_t MappingBytes = std::size_t(64) << 10;

    TList() = default;
    TList(const TList &) = delete;
    TList &operator=(const TList &) = delete;
    ~TList() { Clear(); }

    int Count() const { return FCount; }

    // Makes room for one more entry, so that the Add that follows cannot fail. Throws
    // std::bad_alloc when there is no memory for it, and the list is as it was.
    void Expand()
    {
        if (FBlocks.empty() || lastBlockCount() == BlockSize)
            expandByBlock();
    }
    // Appends Item. Cannot fail after Expand; otherwise as Expand, all or nothing.
    void Add(void *Item)
    {
        if (FBlocks.empty() || lastBlockCount() == BlockSize) {
            expandByBlock();
            appendBlock();
        }
        const int Last = int(FBlocks.size()) - 1;
        FBlocks[Last][FCount - FStarts[Last]] = Item;
        ++FCount;
        if (FFullBlocks == Last && FCount - FStarts[Last] == BlockSize)
            FFullBlocks = Last + 1;
    }

    // The entry at Index, which must hold one (the owners check their bounds and report in
    // their own words).
    void *Items(int Index) const
    {
        assert(Index >= 0 && Index < FCount);
        const Place At = locate(Index);
        return FBlocks[At.Block][At.Offset];
    }

    // Removes the entry at Index, which must hold one; those behind it move down one. Once the
    // last one is gone the list keeps its room for the entries to come, as a vector keeps its
    // capacity; Clear gives it back.
    void Delete(int Index) noexcept
    {
        assert(Index >= 0 && Index < FCount);
        if (Index != FCount - 1) {
            deleteAt(Index);
            return;
        }
        // Clear Events deletes newest first, a million times over: nothing moves and no start
        // follows the last block's, so only the count goes down, unless the last block is left
        // empty or fits into its neighbour.
        const int Last = int(FBlocks.size()) - 1;
        FCount = Index;
        FFullBlocks = std::min(FFullBlocks, Last);
        if (Index == FStarts[Last] || (Last > 0 && Index - FStarts[Last - 1] <= BlockSize))
            lastBlockShrank();
    }
    // Removes every entry and gives back all the memory the list held.
    void Clear() noexcept;

    // How many blocks hold the entries: never more than about 2 * Count() / BlockSize + 1.
    int BlockCount() const { return int(FBlocks.size()); }
    // The bytes every list holds in its mappings, beside what the heap holds for them: what a
    // measure of the program's memory adds to the heap's.
    static std::size_t MappedBytes() { return FMappedBytes.load(std::memory_order_relaxed); }

private:
    struct Place
    {
        int Block;
        int Offset;
    };

    Place locate(int Index) const
    {
        // Every block before FFullBlocks is full, so those start at multiples of BlockSize.
        if (Index < FFullBlocks * BlockSize)
            return {Index / BlockSize, Index % BlockSize};
        // The newest entries are read most: each press, and Clear Events, which frees newest
        // first.
        const int Last = int(FBlocks.size()) - 1;
        if (Index >= FStarts[Last])
            return {Last, Index - FStarts[Last]};
        return search(Index);
    }
    Place search(int Index) const;
    int blockCount(int Block) const
    {
        return (Block + 1 < int(FBlocks.size()) ? FStarts[Block + 1] : FCount) - FStarts[Block];
    }
    int lastBlockCount() const { return FCount - FStarts.back(); }
    void expandByBlock();
    void appendBlock() noexcept;
    void deleteAt(int Index) noexcept;
    void lastBlockShrank() noexcept;
    void mergeWithPrevious(int Block) noexcept;
    void release(void **Block) noexcept;
    void emptied() noexcept;
    void **takeBlock();
    void releaseMappings() noexcept;

    std::vector<void **> FBlocks;
    std::vector<int> FStarts; // the index of each block's first entry
    // A block made ready by Expand, or kept from the last one emptied, so that entries coming
    // and going at a block's edge do not ask for and free a block each time.
    void **FSpare = nullptr;
    int FCount = 0;
    int FFullBlocks = 0; // how many blocks from the first are all full

    // Where the blocks come from: mappings kept until Clear, whose blocks are handed out in
    // order, and then those given back.
    std::vector<void *> FMappings;
    void **FFreeBlocks = nullptr; // given back by the list, each linked through its first entry
    int FCarved = -1; // the mapping blocks are handed out from, or -1 before the first
    int FUncarved = 0; // its blocks not handed out yet
    static inline std::atomic<std::size_t> FMappedBytes{0};
};
