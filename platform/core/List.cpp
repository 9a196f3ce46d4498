// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "List.h"

#include <algorithm>
#include <cstring>

namespace {

// Room for one more in Directory, grown by doubling so that appending stays cheap.
template <class Entry>
void roomForOne(std::vector<Entry> &Directory)
{
    if (Directory.size() == Directory.capacity())
        Directory.reserve(std::max<std::size_t>(16, Directory.capacity() * 2));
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
        FSpare = new void *[BlockSize];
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
    if (FSpare)
        delete[] Block;
    else
        FSpare = Block;
}

void TList::deleteLast() noexcept
{
    const int Last = int(FBlocks.size()) - 1;
    --FCount;
    FFullBlocks = std::min(FFullBlocks, Last);
    const int Left = FCount - FStarts[Last];
    if (Last > 0 && FCount - FStarts[Last - 1] <= BlockSize)
        mergeWithPrevious(Last);
    else if (Left == 0) { // the only block
        release(FBlocks[0]);
        FBlocks.clear();
        FStarts.clear();
    }
}

void TList::Delete(int Index) noexcept
{
    assert(Index >= 0 && Index < FCount);
    // Clear Events deletes newest first, a million times over: nothing moves, and no start
    // follows the last block's.
    if (Index == FCount - 1) {
        deleteLast();
        return;
    }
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
    else if (Left == 0) { // the only block
        release(Entries);
        FBlocks.clear();
        FStarts.clear();
    }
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
    for (void **Block : FBlocks)
        delete[] Block;
    delete[] FSpare;
    FSpare = nullptr;
    // Swapped out rather than cleared, so that their capacity goes too.
    std::vector<void **>().swap(FBlocks);
    std::vector<int>().swap(FStarts);
    FCount = 0;
    FFullBlocks = 0;
}
