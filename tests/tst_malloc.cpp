// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

// The program's own malloc, under a real cap on the address space: a refused request that the
// reserve can help spends it and is granted; one larger than the reserve is refused and leaves it
// in hand. Linked with the program's malloc, as the program is, and run with no other thread.

#include "platform/core/Memory.h"

#include <QTest>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

enum class Call { Malloc, Calloc, Realloc };

// The address space this process has mapped now, in bytes.
rlim_t mappedBytes()
{
    std::ifstream Status("/proc/self/status");
    std::string Line;
    while (std::getline(Status, Line))
        if (Line.rfind("VmSize:", 0) == 0)
            return rlim_t(std::strtoull(Line.c_str() + 7, nullptr, 10)) * 1024;
    return 0;
}

// Asks for Bytes with the address space capped a little above what is mapped, then lifts the
// cap; the block is freed.
bool grantedUnderCap(Call How, std::size_t Bytes)
{
    void *Small = std::malloc(16); // for realloc to grow
    rlimit Old{};
    getrlimit(RLIMIT_AS, &Old);
    const rlim_t Cap = mappedBytes() + (rlim_t(256) << 10);
    rlimit Capped{Cap, Old.rlim_max};
    if (setrlimit(RLIMIT_AS, &Capped) != 0)
        return false;
    void *Block = nullptr;
    switch (How) {
    case Call::Malloc:
        Block = std::malloc(Bytes);
        break;
    case Call::Calloc:
        Block = std::calloc(Bytes / 8, 8);
        break;
    case Call::Realloc:
        Block = std::realloc(Small, Bytes);
        if (Block)
            Small = nullptr;
        break;
    }
    setrlimit(RLIMIT_AS, &Old);
    std::free(Block);
    std::free(Small);
    return Block != nullptr;
}

} // namespace

class tst_Malloc : public QObject
{
    Q_OBJECT

private slots:
    // A block this size always gets a mapping of its own, then: freed ones do not stay behind
    // in the heap to serve the next row.
    void initTestCase() { QVERIFY(mallopt(M_MMAP_THRESHOLD, 128 << 10)); }
    void cleanup() { MemoryReserve::uninstall(); }

    void refusedRequestSpendsReserveOnlyWhereItHelps_data();
    void refusedRequestSpendsReserveOnlyWhereItHelps();
};

void tst_Malloc::refusedRequestSpendsReserveOnlyWhereItHelps_data()
{
    QTest::addColumn<Call>("how");
    QTest::addColumn<std::size_t>("bytes");
    QTest::addColumn<bool>("granted");

    const std::size_t Within = std::size_t(1) << 20;
    const std::size_t Beyond = std::size_t(64) << 20;
    QTest::addRow("malloc, 1 MiB") << Call::Malloc << Within << true;
    QTest::addRow("calloc, 1 MiB") << Call::Calloc << Within << true;
    QTest::addRow("realloc, 1 MiB") << Call::Realloc << Within << true;
    QTest::addRow("malloc, 64 MiB") << Call::Malloc << Beyond << false;
    QTest::addRow("calloc, 64 MiB") << Call::Calloc << Beyond << false;
    QTest::addRow("realloc, 64 MiB") << Call::Realloc << Beyond << false;
}

void tst_Malloc::refusedRequestSpendsReserveOnlyWhereItHelps()
{
    QFETCH(Call, how);
    QFETCH(std::size_t, bytes);
    QFETCH(bool, granted);

    MemoryReserve::install();
    QVERIFY(MemoryReserve::held());
    // Without the reserve, the cap refuses even the smaller request.
    MemoryReserve::release();
    QVERIFY(!grantedUnderCap(how, bytes));
    QVERIFY(MemoryReserve::take());

    QCOMPARE(grantedUnderCap(how, bytes), granted);
    QCOMPARE(MemoryReserve::held(), !granted);
}

QTEST_APPLESS_MAIN(tst_Malloc)
#include "tst_malloc.moc"
