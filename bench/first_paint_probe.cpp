// Linked into a program beside its own main: when the program's first window has been painted,
// prints CLOCK_MONOTONIC in nanoseconds on a line of its own and ends the process at once, so
// that neither the time nor the peak memory measured includes anything after that first paint.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

void reportAndExit()
{
    timespec Now{};
    clock_gettime(CLOCK_MONOTONIC, &Now);
    std::printf("%lld\n", static_cast<long long>(Now.tv_sec) * 1'000'000'000LL + Now.tv_nsec);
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
