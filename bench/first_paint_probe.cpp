// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

// Linked into a program beside its own main: once the program's first window has been painted,
// prints the time (CLOCK_MONOTONIC) and the process's peak resident memory, then ends the
// process at once, so that neither figure includes anything after that first paint.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

// The kernel's high-water mark of this process's own memory: unlike the peak wait4() reports,
// it does not start from the memory of the process that started this one.
long peakResidentKiB()
{
    FILE *Status = std::fopen("/proc/self/status", "r");
    if (!Status)
        return -1;
    char Line[256];
    long KiB = -1;
    while (std::fgets(Line, sizeof Line, Status))
        if (std::strncmp(Line, "VmHWM:", 6) == 0)
            KiB = std::atol(Line + 6);
    std::fclose(Status);
    return KiB;
}

void reportAndExit()
{
    timespec Now{};
    clock_gettime(CLOCK_MONOTONIC, &Now);
    std::printf("first_paint %lld ns\n",
                static_cast<long long>(Now.tv_sec) * 1'000'000'000LL + Now.tv_nsec);
    std::printf("peak_rss %ld KiB\n", peakResidentKiB());
    std::fflush(stdout);
    // No destructors, no exit handlers: the run ends at the paint.
    std::_Exit(0);
}

// The first paint event of any widget starts the window's first backing-store sync (the window
// itself may get none when opaque children cover it); the queued call runs once that sync,
// children and flush included, is over.
class PaintProbe : public QObject
{
protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint && Watched->isWidgetType() && !FSeen) {
            FSeen = true;
            QTimer::singleShot(0, this, &reportAndExit);
        }
        return false;
    }

private:
    bool FSeen = false;
};

void installProbe()
{
    QCoreApplication::instance()->installEventFilter(new PaintProbe);
    // A program that never paints is ended rather than left hanging the bench.
    alarm(30);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
