// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

// The core's list of references, against a plain vector doing the same, across many blocks.
#include "platform/core/List.h"

#include <QTest>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

// The list asks for its directory with operator new, as any container does, and for its blocks
// with mmap, not through the program's refusal hook, which is asked once per element by the
// list's owners. So, as tst_refusal does with operator new, this program replaces both: it
// counts the requests made while armed and refuses the chosen one, and it keeps the bytes held,
// so that a test can see what the list holds and gives back.
namespace {

bool Armed = false;
long Requests = 0;
long RefuseAt = 0;
long long HeldBytes = 0;

void arm(long Nth)
{
    Requests = 0;
    RefuseAt = Nth;
    Armed = true;
}

// How many requests were made since arm().
long disarm()
{
    Armed = false;
    return Requests;
}

bool refuseThisOne()
{
    return Armed && ++Requests == RefuseAt;
}

void *allocate(std::size_t Size)
{
    if (refuseThisOne())
        throw std::bad_alloc();
    void *Block = std::malloc(Size ? Size : 1);
    if (!Block)
        throw std::bad_alloc();
    HeldBytes += static_cast<long long>(malloc_usable_size(Block));
    return Block;
}

void deallocate(void *Block) noexcept
{
    if (!Block)
        return;
    HeldBytes -= static_cast<long long>(malloc_usable_size(Block));
    std::free(Block);
}

} // namespace

// The system's own, past the C library's wrapper that this replaces.
extern "C" void *mmap(void *At, std::size_t Bytes, int Protection, int Flags, int File,
                      off_t Offset) noexcept
{
    if (refuseThisOne()) {
        errno = ENOMEM;
        return MAP_FAILED;
    }
    // syscall() answers -1 with errno set, as the wrapper does.
    const long Result = syscall(SYS_mmap, At, Bytes, Protection, Flags, File, Offset);
    if (Result == -1)
        return MAP_FAILED;
    HeldBytes += static_cast<long long>(Bytes);
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return reinterpret_cast<void *>(Result);
}

extern "C" int munmap(void *At, std::size_t Bytes) noexcept
{
    const long Result = syscall(SYS_munmap, At, Bytes);
    if (Result == 0)
        HeldBytes -= static_cast<long long>(Bytes);
    return int(Result);
}

void *operator new(std::size_t Size)
{
    return allocate(Size);
}
void *operator new[](std::size_t Size)
{
    return allocate(Size);
}
void operator delete(void *Block) noexcept
{
    deallocate(Block);
}
void operator delete[](void *Block) noexcept
{
    deallocate(Block);
}
void operator delete(void *Block, std::size_t) noexcept
{
    deallocate(Block);
}
void operator delete[](void *Block, std::size_t) noexcept
{
    deallocate(Block);
}

namespace {

constexpr int B = TList::BlockSize;

// A list and the vector it must always equal. Entries are distinct made-up references: the
// list never looks at what they point to.
struct Subject
{
    TList List;
    std::vector<void *> Model;
    std::uintptr_t Next = 1;

    // Made up, and never followed.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    void *fresh() { return reinterpret_cast<void *>(Next++ * 16); }
    void add(int Times)
    {
        for (int I = 0; I < Times; ++I) {
            void *Entry = fresh();
            List.Add(Entry);
            Model.push_back(Entry);
        }
    }
    void remove(int Index)
    {
        List.Delete(Index);
        Model.erase(Model.begin() + Index);
    }
    // Run entries from Index, one Delete each; the model moves its tail once.
    void remove(int Index, int Run)
    {
        for (int I = 0; I < Run; ++I)
            List.Delete(Index);
        Model.erase(Model.begin() + Index, Model.begin() + Index + Run);
    }
    void clear()
    {
        List.Clear();
        std::vector<void *>().swap(Model); // so that what the list holds is all that is held
    }

    // The first difference between list and model, or nothing; the block count is checked
    // against its bound too.
    QString difference() const
    {
        if (List.Count() != int(Model.size()))
            return QString("count %1, expected %2").arg(List.Count()).arg(Model.size());
        for (int I = 0; I < List.Count(); ++I)
            if (List.Items(I) != Model[std::size_t(I)])
                return QString("entry %1 of %2 differs").arg(I).arg(List.Count());
        if (List.BlockCount() > 2 * List.Count() / B + 1)
            return QString("%1 blocks for %2 entries").arg(List.BlockCount()).arg(List.Count());
        return QString();
    }
};

#define COMPARE_WITH_MODEL(S)                                                                      \
    do {                                                                                           \
        const QString Why = (S).difference();                                                      \
        QVERIFY2(Why.isEmpty(), qPrintable(Why));                                                  \
    } while (false)

} // namespace

class tst_List : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { disarm(); }
    void deleteAt_data();
    void deleteAt();
    void randomStepsMatchAVector_data();
    void randomStepsMatchAVector();
    void clearGivesBackAndListIsReused_data();
    void clearGivesBackAndListIsReused();
    void refusedAddLeavesTheListAsItWas_data();
    void refusedAddLeavesTheListAsItWas();
    void heapPerEntry();
};

void tst_List::deleteAt_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("deletions"); // positions, one after another
    QTest::addRow("the only entry") << 1 << QList<int>{0};
    QTest::addRow("first of a few") << 10 << QList<int>{0};
    QTest::addRow("middle of a few") << 10 << QList<int>{5};
    QTest::addRow("last of a few") << 10 << QList<int>{9};
    QTest::addRow("last of the first block") << 3 * B << QList<int>{B - 1};
    QTest::addRow("first of the second block") << 3 * B << QList<int>{B};
    QTest::addRow("last of a middle block") << 3 * B << QList<int>{2 * B - 1};
    QTest::addRow("last of all, full blocks") << 3 * B << QList<int>{3 * B - 1};
    QTest::addRow("alone in the last block") << 2 * B + 1 << QList<int>{2 * B};
    QTest::addRow("the first block, then its successor's first") << 3 * B << QList<int>{0, B - 1};
    QList<int> Front(B + 2, 0);
    QTest::addRow("the first, a block's worth and more") << 3 * B << Front;
    QList<int> Middle(B, B);
    QTest::addRow("a middle block emptied") << 3 * B << Middle;
    QList<int> Back;
    for (int Count = 3 * B; Count > 0; --Count)
        Back << Count - 1;
    QTest::addRow("every entry, from the end") << 3 * B << Back;
    QList<int> EveryOther;
    for (int I = 0; I < 2 * B; ++I)
        EveryOther << I;
    QTest::addRow("every other one, blocks halved") << 4 * B << EveryOther;
}

void tst_List::deleteAt()
{
    QFETCH(int, count);
    QFETCH(QList<int>, deletions);
    Subject S;
    S.add(count);
    for (int Index : std::as_const(deletions)) {
        S.remove(Index);
        COMPARE_WITH_MODEL(S);
    }
    // What is left takes appends behind it, and gives them up again.
    S.add(B + 1);
    COMPARE_WITH_MODEL(S);
    S.remove(S.List.Count() - 1);
    S.remove(0);
    COMPARE_WITH_MODEL(S);
}

void tst_List::randomStepsMatchAVector_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("targetBlocks"); // appends are favoured below this size, deletes above
    QTest::addColumn<int>("clearPercent");
    QTest::addRow("around 3 blocks") << 1u << 3000 << 3 << 0;
    QTest::addRow("around 40 blocks") << 2u << 3000 << 40 << 0;
    QTest::addRow("around 10 blocks, with clears") << 3u << 3000 << 10 << 1;
}

void tst_List::randomStepsMatchAVector()
{
    QFETCH(quint32, seed);
    QFETCH(int, steps);
    QFETCH(int, targetBlocks);
    QFETCH(int, clearPercent);
    std::mt19937 Random(seed);
    auto pick = [&Random](int Below) { return int(Random() % unsigned(Below)); };
    Subject S;
    int MostBlocks = 0;
    for (int Step = 0; Step < steps; ++Step) {
        const int Count = S.List.Count();
        const int Roll = pick(100);
        if (Roll < clearPercent) {
            S.clear();
        } else if (Count == 0 || Roll < (Count < targetBlocks * B ? 60 : 40)) {
            S.add(1 + pick(B));
        } else {
            // Runs of deletes: scattered, at one place, at the front or at the back.
            const int Run = 1 + pick(std::min(Count, B));
            switch (pick(4)) {
            case 0:
                for (int I = 0; I < Run; ++I)
                    S.remove(pick(S.List.Count()));
                break;
            case 1:
                S.remove(pick(Count - Run + 1), Run);
                break;
            case 2:
                S.remove(0, Run);
                break;
            default:
                for (int I = 0; I < Run; ++I)
                    S.remove(S.List.Count() - 1);
            }
        }
        MostBlocks = std::max(MostBlocks, S.List.BlockCount());
        const QString Why = S.difference();
        QVERIFY2(Why.isEmpty(), qPrintable(QString("step %1: %2").arg(Step).arg(Why)));
    }
    // The run went where it was meant to.
    QVERIFY2(MostBlocks >= targetBlocks, qPrintable(QString("at most %1 blocks").arg(MostBlocks)));
}

void tst_List::clearGivesBackAndListIsReused_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("deleted"); // from the end, before Clear
    QTest::addRow("empty") << 0 << 0;
    QTest::addRow("one entry") << 1 << 0;
    QTest::addRow("one full block") << B << 0;
    QTest::addRow("several blocks and a part") << 3 * B + 5 << 0;
    QTest::addRow("a block emptied before, kept for reuse") << 3 * B + 5 << 6;
    QTest::addRow("emptied by deletes") << B + 1 << B + 1;
    QTest::addRow("more than a mapping, emptied by deletes")
        << TList::BlocksPerMapping * B + 1 << TList::BlocksPerMapping * B + 1;
}

void tst_List::clearGivesBackAndListIsReused()
{
    QFETCH(int, count);
    QFETCH(int, deleted);
    const long long Before = HeldBytes;
    {
        Subject S;
        S.add(count);
        for (int I = 0; I < deleted; ++I)
            S.remove(S.List.Count() - 1);
        if (deleted == count && count > 0) {
            // Emptied one Delete at a time, as the recorder empties its list: the room it keeps
            // takes as many entries again without asking for more.
            const long long Kept = HeldBytes;
            S.add(count);
            COMPARE_WITH_MODEL(S);
            QCOMPARE(HeldBytes, Kept); // the model's capacity was kept too
            S.remove(0, count);
        }
        S.clear();
        COMPARE_WITH_MODEL(S);
        QCOMPARE(S.List.BlockCount(), 0);
        QCOMPARE(HeldBytes, Before);

        S.add(2 * B + 3);
        S.remove(B);
        S.remove(0);
        COMPARE_WITH_MODEL(S);
        S.clear();
        QCOMPARE(HeldBytes, Before);
        S.add(3);
        COMPARE_WITH_MODEL(S);
    }
    // And the destructor gives back what is left.
    QCOMPARE(HeldBytes, Before);
}

void tst_List::refusedAddLeavesTheListAsItWas_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("deleted"); // from the end, after filling
    QTest::addColumn<bool>("expandFirst"); // Expand, then Add, as the recorder does
    QTest::addColumn<bool>("needsMemory"); // whether the next entry needs a block
    for (const bool Expand : {false, true}) {
        const char *How = Expand ? "expand, then add" : "add";
        QTest::addRow("%s, empty", How) << 0 << 0 << Expand << true;
        QTest::addRow("%s, room in the block", How) << B - 1 << 0 << Expand << false;
        // A new block from room left in a mapping.
        QTest::addRow("%s, one full block", How) << B << 0 << Expand << false;
        QTest::addRow("%s, three full blocks", How) << 3 * B << 0 << Expand << false;
        // The index of blocks grows.
        QTest::addRow("%s, sixteen full blocks", How) << 16 * B << 0 << Expand << true;
        // A mapping's blocks are all in use.
        QTest::addRow("%s, a mapping's blocks full", How)
            << TList::BlocksPerMapping * B << 0 << Expand << true;
        // The block emptied at the end is kept for the next.
        QTest::addRow("%s, last block emptied", How) << 2 * B + 1 << 1 << Expand << false;
    }
}

void tst_List::refusedAddLeavesTheListAsItWas()
{
    QFETCH(int, count);
    QFETCH(int, deleted);
    QFETCH(bool, expandFirst);
    QFETCH(bool, needsMemory);
    Subject S;
    S.add(count);
    for (int I = 0; I < deleted; ++I)
        S.remove(S.List.Count() - 1);

    // Each request the next entry makes, refused in turn, until it makes no more.
    void *const Entry = S.fresh();
    int Refusals = 0;
    for (long Nth = 1;; ++Nth) {
        QVERIFY2(Nth < 10, "the entry never went in");
        arm(Nth);
        try {
            if (expandFirst)
                S.List.Expand();
            else
                S.List.Add(Entry);
        } catch (const std::bad_alloc &) {
            disarm();
            ++Refusals;
            COMPARE_WITH_MODEL(S);
            continue;
        }
        disarm();
        break;
    }
    QCOMPARE(Refusals > 0, needsMemory);
    if (expandFirst) {
        // Once room is made, the entry goes in without asking for anything.
        arm(1);
        S.List.Add(Entry);
        QCOMPARE(disarm(), 0);
    }
    S.Model.push_back(Entry);
    COMPARE_WITH_MODEL(S);
    // And the list goes on as any other.
    S.add(B);
    S.remove(count / 2);
    COMPARE_WITH_MODEL(S);
}

void tst_List::heapPerEntry()
{
    const long long Before = HeldBytes;
    Subject S;
    const int Count = 3 * TList::BlocksPerMapping * B; // every mapping full, as in a long list
    S.Model.reserve(std::size_t(Count));
    const long long ModelBytes = HeldBytes - Before;
    S.add(Count);
    const double PerEntry = double(HeldBytes - Before - ModelBytes) / S.List.Count();
    // A reference each, and a small share of its mapping's and of the index's overhead.
    QVERIFY2(PerEntry < sizeof(void *) + 0.25, qPrintable(QString::number(PerEntry)));
}

QTEST_APPLESS_MAIN(tst_List)
#include "tst_list.moc"
