// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <cassert>
#include <vector>

// An ordered list of untyped references, for lists that grow to millions and lose entries
// anywhere. The entries are kept in blocks of BlockSize, with the index where each block
// starts, so that a Delete moves the rest of one block and counts down the starts behind it,
// never the whole list. The list only refers to what its entries point at.
class TList
{
public:
    // 125 references are 1000 bytes, the largest block the C library's malloc hands out as a
    // small request. A larger one makes it merge every small chunk freed so far first, and the
    // events recorded in between land scattered over the heap, which slows Clear Events. A
    // Delete moves at most a block and counts down the starts of the blocks behind it, and once
    // entries have gone a read searches those starts; while none has, it divides.
    static constexpr int BlockSize = 125;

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

    // Removes the entry at Index, which must hold one; those behind it move down one.
    void Delete(int Index) noexcept;
    // Removes every entry and gives back all the memory the list held.
    void Clear() noexcept;

    // How many blocks hold the entries: never more than about 2 * Count() / BlockSize + 1.
    int BlockCount() const { return int(FBlocks.size()); }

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
    void deleteLast() noexcept;
    void mergeWithPrevious(int Block) noexcept;
    void release(void **Block) noexcept;

    std::vector<void **> FBlocks;
    std::vector<int> FStarts; // the index of each block's first entry
    // A block made ready by Expand, or kept from the last one emptied, so that entries coming
    // and going at a block's edge do not ask for and free a block each time.
    void **FSpare = nullptr;
    int FCount = 0;
    int FFullBlocks = 0; // how many blocks from the first are all full
};
