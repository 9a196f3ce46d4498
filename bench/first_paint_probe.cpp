// Linked into a program beside its own main: when the program's first window has been painted,
// prints CLOCK_MONOTONIC in nanoseconds on a line of its own and ends the process at once, so
// that neither the time nor the peak memory measured includes anything after that first paint.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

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

// On the window: its first paint event starts the window's first backing-store sync; the
// queued call runs once that sync, children and flush included, is over.
class WindowProbe : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint && !FSeen) {
            FSeen = true;
            QTimer::singleShot(0, &reportAndExit);
        }
        return false;
    }

private:
    bool FSeen = false;
};

// On the application, only until a window is shown: hands over to a filter on that window, so
// that the program's own main needs no change.
class ShowProbe : public QObject
{
protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Show && Watched->isWidgetType()
            && static_cast<QWidget *>(Watched)->isWindow()) {
            Watched->installEventFilter(new WindowProbe);
            QCoreApplication::instance()->removeEventFilter(this);
        }
        return false;
    }
};

void installProbe()
{
    QCoreApplication::instance()->installEventFilter(new ShowProbe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
