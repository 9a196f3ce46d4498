// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

// The reserve and the program's own malloc, under real caps: a refused request that the reserve
// can help spends it and is granted; one larger than the reserve is refused and leaves it in
// hand; and what is freed in the heap brings the reserve back, every time. Linked with the
// program's malloc, as the program is, and run with no other thread.

#include "tests/support/ProcStatus.h"

#include "platform/memory/Memory.h"

#include <QTest>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

namespace {

enum class Call {
    Malloc,
    Calloc,
    Realloc,
    Memalign,
    AlignedAlloc,
    PosixMemalign,
    Valloc,
    Pvalloc,
    New,
    NewAligned
};

struct Cap
{
    int Resource;
    const char *Line; // what /proc/self/status calls what the cap counts
};

const Cap AddressSpace{RLIMIT_AS, "VmSize"};
const Cap Data{RLIMIT_DATA, "VmData"};

// What the cap counts of this process now, in bytes.
rlim_t counted(const Cap &C)
{
    return rlim_t(statusBytes(C.Line));
}

// Caps what C counts at Above bytes more than it counts now, until it goes out of scope.
class Capped
{
public:
    Capped(const Cap &C, rlim_t Above) : FResource(C.Resource)
    {
        getrlimit(FResource, &FOld);
        const rlimit New{counted(C) + Above, FOld.rlim_max};
        FSet = setrlimit(FResource, &New) == 0;
    }
    ~Capped() { setrlimit(FResource, &FOld); }
    Capped(const Capped &) = delete;
    Capped &operator=(const Capped &) = delete;
    bool set() const { return FSet; }

private:
    int FResource;
    rlimit FOld{};
    bool FSet = false;
};

void *request(Call How, std::size_t Bytes, void *Small)
{
    constexpr std::size_t Align = 64;
    switch (How) {
    case Call::Malloc:
        return std::malloc(Bytes);
    case Call::Calloc:
        return std::calloc(Bytes / 8, 8);
    case Call::Realloc:
        return std::realloc(Small, Bytes);
    case Call::Memalign:
        return memalign(Align, Bytes);
    case Call::AlignedAlloc:
        return std::aligned_alloc(Align, Bytes);
    case Call::PosixMemalign: {
        void *Block = nullptr;
        return posix_memalign(&Block, Align, Bytes) == 0 ? Block : nullptr;
    }
    case Call::Valloc:
        return valloc(Bytes);
    case Call::Pvalloc:
        return pvalloc(Bytes);
    case Call::New:
        try {
            return ::operator new(Bytes);
        } catch (const std::bad_alloc &) {
            return nullptr;
        }
    case Call::NewAligned:
        try {
            return ::operator new(Bytes, std::align_val_t(Align));
        } catch (const std::bad_alloc &) {
            return nullptr;
        }
    }
    return nullptr;
}

void giveBack(Call How, void *Block)
{
    if (How == Call::New)
        ::operator delete(Block);
    else if (How == Call::NewAligned)
        ::operator delete(Block, std::align_val_t(64));
    else
        std::free(Block);
}

// Asks for Bytes with C capped a little above what it counts, then lifts the cap; the block is
// freed.
bool grantedUnderCap(const Cap &C, Call How, std::size_t Bytes)
{
    void *Small = std::malloc(16); // for realloc to grow
    void *Block = nullptr;
    {
        const Capped Cap(C, rlim_t(256) << 10);
        if (!Cap.set())
            return false;
        Block = request(How, Bytes, Small);
    }
    if (Block && How == Call::Realloc)
        Small = nullptr;
    giveBack(How, Block);
    std::free(Small);
    return Block != nullptr;
}

bool refused()
{
    try {
        checkAllocation();
        return false;
    } catch (const std::bad_alloc &) {
        return true;
    }
}

} // namespace

Q_DECLARE_METATYPE(Cap)

class tst_Malloc : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!MemoryReserve::OwnAllocator)
            QSKIP("built without the program's own malloc (a sanitizer's allocator, or another C "
                  "library's)");
        // A block this size always gets a mapping of its own, then: freed ones do not stay
        // behind in the heap to serve the next row.
        QVERIFY(mallopt(M_MMAP_THRESHOLD, 128 << 10));
    }
    void init() { MemoryReserve::install(); }
    void cleanup() { MemoryReserve::uninstall(); }

    void refusedRequestSpendsReserveOnlyWhereItHelps_data();
    void refusedRequestSpendsReserveOnlyWhereItHelps();
    void freedRoomBringsReserveBack_data();
    void freedRoomBringsReserveBack();
    void reserveSafeFromTwoThreadsAtOnce();
    void reserveTakenBackServesEveryThread();
};

void tst_Malloc::refusedRequestSpendsReserveOnlyWhereItHelps_data()
{
    QTest::addColumn<Cap>("cap");
    QTest::addColumn<Call>("how");
    QTest::addColumn<std::size_t>("bytes");
    QTest::addColumn<bool>("granted");

    const std::size_t Within = std::size_t(1) << 20;
    const std::size_t Beyond = std::size_t(64) << 20;
    const std::pair<Call, const char *> Calls[] = {
        {Call::Malloc, "malloc"},
        {Call::Calloc, "calloc"},
        {Call::Realloc, "realloc"},
        {Call::Memalign, "memalign"},
        {Call::AlignedAlloc, "aligned_alloc"},
        {Call::PosixMemalign, "posix_memalign"},
        {Call::Valloc, "valloc"},
        {Call::Pvalloc, "pvalloc"},
        {Call::New, "operator new"},
        {Call::NewAligned, "aligned operator new"},
    };
    for (const auto &[C, CapName] : {std::pair{AddressSpace, "address space"}, {Data, "data"}})
        for (const auto &[How, Name] : Calls) {
            QTest::addRow("%s cap, %s, 1 MiB", CapName, Name) << C << How << Within << true;
            QTest::addRow("%s cap, %s, 64 MiB", CapName, Name) << C << How << Beyond << false;
        }
}

void tst_Malloc::refusedRequestSpendsReserveOnlyWhereItHelps()
{
    QFETCH(Cap, cap);
    QFETCH(Call, how);
    QFETCH(std::size_t, bytes);
    QFETCH(bool, granted);

    QVERIFY(MemoryReserve::held());
    // Without the reserve, the cap refuses even the smaller request.
    MemoryReserve::releaseForReport();
    QVERIFY(!grantedUnderCap(cap, how, bytes));
    QVERIFY(MemoryReserve::take());
    QVERIFY(MemoryReserve::held());

    QCOMPARE(grantedUnderCap(cap, how, bytes), granted);
    QCOMPARE(MemoryReserve::held(), !granted);
    // Spent, memory is short until the reserve is back; kept, nothing changed.
    QCOMPARE(MemoryReserve::Short.load(), granted);
    QVERIFY(!refused());
    QVERIFY(MemoryReserve::held());
}

void tst_Malloc::freedRoomBringsReserveBack_data()
{
    QTest::addColumn<Cap>("cap");
    QTest::addColumn<int>("keptEvery");

    for (const auto &[C, Name] : {std::pair{AddressSpace, "address space"}, {Data, "data"}}) {
        QTest::addRow("%s cap, freed in one run", Name) << C << 0;
        // As after Clear Events, where what the toolkit keeps lies every few KiB.
        QTest::addRow("%s cap, freed in runs of 8 KiB", Name) << C << 9;
    }
}

void tst_Malloc::freedRoomBringsReserveBack()
{
    QFETCH(Cap, cap);
    QFETCH(int, keptEvery);
    // Small blocks come from the heap, as a press's do; what was pressed first is freed (Clear
    // Events) while later blocks still sit above it, so the heap cannot give it back to the
    // system and it stays room inside the heap. Every keptEvery-th block stays in use.
    constexpr std::size_t Block = 1024;
    constexpr int Rounds = 3;
    std::vector<void *> Pressed, Kept, Later;
    Later.reserve(1 << 16); // it grows under the cap, where growing it could be refused
    for (int Round = 0; Round < Rounds; ++Round) {
        const QByteArray Where = "round " + QByteArray::number(Round + 1);
        int Made = 0;
        for (std::size_t Bytes = 0; Bytes < MemoryReserve::Size * 3 / 2; Bytes += Block, ++Made)
            (keptEvery && Made % keptEvery == 0 ? Kept : Pressed).push_back(std::malloc(Block));
        {
            const Capped Cap(cap, 64 << 10);
            QVERIFY(Cap.set());
            // Filled to the cap: the reserve is spent on the way, and then nothing is left.
            while (void *More = std::malloc(Block))
                Later.push_back(More);
            QVERIFY2(MemoryReserve::Short.load(), qPrintable(QString::number(Later.size())));
            QVERIFY(refused());
            MemoryReserve::releaseForReport(); // as the report of it does
            // Half of it freed: enough comes back for presses to record again, if not all.
            const auto Half = Pressed.begin() + std::ptrdiff_t(Pressed.size() / 2);
            std::for_each(Pressed.begin(), Half, [](void *Freed) { std::free(Freed); });
            Pressed.erase(Pressed.begin(), Half);
            QVERIFY2(!refused(), Where);
            QVERIFY(!MemoryReserve::Short.load());
            QVERIFY(!MemoryReserve::held()); // not room enough yet for all of it
            // The rest freed, as Clear Events frees all: the reserve is whole again, so that
            // as much stands behind the next time memory runs short as behind the first.
            for (void *Freed : Pressed)
                std::free(Freed);
            Pressed.clear();
            MemoryReserve::refill();
            QVERIFY2(MemoryReserve::held(), Where);
        }
    }
    for (void *Freed : Later)
        std::free(Freed);
    for (void *Freed : Kept)
        std::free(Freed);
}

void tst_Malloc::reserveSafeFromTwoThreadsAtOnce()
{
    // The toolkit's threads may run out of memory while the window's does: spent and taken back
    // from two threads at once, the reserve ends up held once, not lost and not doubled.
    auto churn = [] {
        for (int I = 0; I < 2000; ++I) {
            MemoryReserve::spendFor(1);
            MemoryReserve::take();
        }
    };
    // A thread's stack stays cached once it ends: one first, so that the next costs nothing.
    std::thread(churn).join();
    QVERIFY(MemoryReserve::take());
    const rlim_t Before = counted(AddressSpace);
    std::thread Other(churn);
    churn();
    Other.join();
    QVERIFY(MemoryReserve::take());
    QVERIFY(MemoryReserve::held());
    // A piece lost or held twice is 256 KiB; the test's own bookkeeping is less.
    const rlim_t After = counted(AddressSpace);
    QVERIFY2(std::max(After, Before) - std::min(After, Before) < (256 << 10),
             qPrintable(QString("%1 bytes, then %2").arg(Before).arg(After)));
}

void tst_Malloc::reserveTakenBackServesEveryThread()
{
    // The window's thread takes the reserve back from room freed in the heap; a request of
    // another thread (the toolkit's X connection runs one) that memory then refuses must be
    // served by it, or the connection breaks.
    std::promise<void> Go;
    std::vector<void *> Theirs;
    Theirs.reserve(1 << 16);
    // Started before the cap, which would refuse its stack; it allocates only under the cap.
    std::thread Other([&, Started = Go.get_future()]() mutable {
        Started.wait();
        while (void *More = std::malloc(1024))
            Theirs.push_back(More);
    });
    constexpr std::size_t Block = 1024;
    std::vector<void *> Pressed, Later;
    Later.reserve(1 << 16);
    for (std::size_t Bytes = 0; Bytes < MemoryReserve::Size * 2; Bytes += Block)
        Pressed.push_back(std::malloc(Block));
    {
        const Capped Cap(Data, 64 << 10);
        QVERIFY(Cap.set());
        while (void *More = std::malloc(Block))
            Later.push_back(More);
        MemoryReserve::releaseForReport();
        for (void *Freed : Pressed)
            std::free(Freed);
        QVERIFY(!refused());
        Go.set_value();
        Other.join();
        // Refused only once the reserve was spent for it: memory is short again.
        QVERIFY2(refused(), qPrintable(QString("%1 blocks granted").arg(Theirs.size())));
    }
    for (void *Freed : Theirs)
        std::free(Freed);
    for (void *Freed : Later)
        std::free(Freed);
}

QTEST_APPLESS_MAIN(tst_Malloc)
#include "tst_malloc.moc"
