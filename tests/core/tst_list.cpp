// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

// The core's list of references: entries in order, a refused request that changes nothing, and
// the room of an emptied list given back.
#include "platform/core/Object.h"
#include "tests/support/NthRequest.h"

#include <QTest>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <random>
#include <vector>

// The list asks for its room with operator new, as any container does. So, as tst_refusal does,
// this program replaces it: it counts the requests made while armed and refuses the chosen one,
// and it keeps the bytes held, so that a test can see what the list holds and gives back.
namespace {

NthRequest Counted;
long long HeldBytes = 0;

void *allocate(std::size_t Size)
{
    if (Counted.chosen())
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

// Distinct references; the list never looks at what they point to.
std::array<char, 100000> Places;

void *entry(std::uintptr_t N)
{
    return &Places.at(N);
}

} // namespace

class tst_List : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Counted.disarm(); }
    void deleteAt_data();
    void deleteAt();
    void refusedAddLeavesTheListAsItWas();
    void emptiedListGivesItsRoomBack();
};

void tst_List::deleteAt_data()
{
    QTest::addColumn<int>("Count");
    QTest::addColumn<int>("Index");
    QTest::newRow("the only one") << 1 << 0;
    QTest::newRow("the first") << 1000 << 0;
    QTest::newRow("in the middle") << 1000 << 517;
    QTest::newRow("the last") << 1000 << 999;
}

void tst_List::deleteAt()
{
    QFETCH(int, Count);
    QFETCH(int, Index);
    TList List;
    for (int N = 0; N < Count; ++N)
        List.Add(entry(std::uintptr_t(N)));
    List.Delete(Index);
    QCOMPARE(List.Count(), Count - 1);
    // Those before stay, those behind move down one.
    for (int N = 0; N < Count - 1; ++N)
        QCOMPARE(List.Items(N), entry(std::uintptr_t(N < Index ? N : N + 1)));
}

void tst_List::refusedAddLeavesTheListAsItWas()
{
    TList List;
    // Every count at which the list must grow, and one at which it need not.
    for (int Count : {0, 16, 32, 17}) {
        while (List.Count() < Count)
            List.Add(entry(std::uintptr_t(List.Count())));
        while (List.Count() > Count)
            List.Delete(List.Count() - 1);
        Counted.arm(1);
        bool Refused = false;
        try {
            List.Expand();
            List.Add(entry(999));
        } catch (const std::bad_alloc &) {
            Refused = true;
        }
        const long Requests = Counted.disarm();
        // Growing asks once and is refused; room to spare asks nothing.
        QCOMPARE(Refused, Requests > 0);
        QCOMPARE(List.Count(), Refused ? Count : Count + 1);
        for (int N = 0; N < Count; ++N)
            QCOMPARE(List.Items(N), entry(std::uintptr_t(N)));
        if (!Refused)
            List.Delete(Count);
    }
}

void tst_List::emptiedListGivesItsRoomBack()
{
    const long long Before = HeldBytes;
    {
        TList List;
        for (int Round = 0; Round < 3; ++Round) {
            for (int N = 0; N < 100000; ++N)
                List.Add(entry(std::uintptr_t(N)));
            QVERIFY(HeldBytes >= Before + 100000 * long(sizeof(void *)));
            // Newest first, as Clear Events deletes.
            while (List.Count() > 0)
                List.Delete(List.Count() - 1);
            QCOMPARE(HeldBytes, Before);
        }
    }
    QCOMPARE(HeldBytes, Before);
}

QTEST_APPLESS_MAIN(tst_List)
#include "tst_list.moc"
