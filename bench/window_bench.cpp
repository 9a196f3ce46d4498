// One run of the in-process figures: heap per recorded event, a press and a list repaint with a
// short and a very long list, Delete and Clear Events on a very long list, and the pacing of
// playback. Prints "name value" lines for hueloop_bench, which runs this several times and
// makes the table. Names given on the command line (heap, window, delete, playback) pick what
// to measure; none means all.

#include "platform/Application.h"
#include "platform/Form.h"
#include "ui/Hueloopu.h"

#include "Quantile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <malloc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

constexpr int SmallCount = 10;
constexpr int LargeCount = 1'000'000;
constexpr int Samples = 2000;
constexpr int WarmUp = 50;
constexpr int Deletions = 21;
constexpr int Clears = 3;

// Presses cycle through the three colours, so consecutive replays always change the panel.
constexpr int PlaybackPresses = 41;
constexpr double PeriodMs = 500.0;
// The first replay (green) must differ from the colour the last press left on the panel.
static_assert((PlaybackPresses - 1) % 3 != 0);

void figure(const char *Name, double Value)
{
    std::printf("%s %.9g\n", Name, Value);
    std::fflush(stdout);
}

void progress(const char *What)
{
    std::fprintf(stderr, "bench:   %s ...\n", What);
}

void press(TFrmHueloop *Form, int Index)
{
    switch (Index % 3) {
    case 0:
        Form->BtnGreenClick(Form->BtnGreen);
        break;
    case 1:
        Form->BtnRedClick(Form->BtnRed);
        break;
    default:
        Form->BtnYellowClick(Form->BtnYellow);
        break;
    }
}

// Records Count presses; returns the seconds it took, posted events included.
double fill(TFrmHueloop *Form, int Count)
{
    QElapsedTimer Clock;
    Clock.start();
    for (int Index = 0; Index < Count; ++Index) {
        press(Form, Index);
        if (Index % 1024 == 1023)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    return static_cast<double>(Clock.nsecsElapsed()) / 1e9;
}

void showExposed(QWidget *Window)
{
    Window->show();
    if (!QTest::qWaitForWindowExposed(Window))
        std::fprintf(stderr, "bench: a window was not exposed; its paints may be skipped\n");
    QCoreApplication::processEvents();
}

TFrmHueloop *shownForm()
{
    auto *Form = createForm<TFrmHueloop>();
    showExposed(Form);
    return Form;
}

// A window filled with Count presses while hidden (painting each one would take minutes), then
// shown, so that what is timed afterwards runs on a window on screen.
TFrmHueloop *filledForm(int Count, double *Seconds)
{
    auto *Form = createForm<TFrmHueloop>();
    const double Took = fill(Form, Count);
    if (Seconds)
        *Seconds = Took;
    showExposed(Form);
    return Form;
}

double microsecondsSince(const QElapsedTimer &Clock)
{
    return static_cast<double>(Clock.nsecsElapsed()) / 1e3;
}

// ---- heap per event

// Bytes the program holds from malloc: the main arena's chunks in use plus mmapped blocks. The
// toolkit's GUI thread is this one, so its allocations land in the main arena too.
std::int64_t heapInUse()
{
    const struct mallinfo2 Info = mallinfo2();
    return static_cast<std::int64_t>(Info.uordblks + Info.hblkhd);
}

double hueloopBytesPerEvent()
{
    auto *Form = createForm<TFrmHueloop>();
    // The first press makes what every window makes once (the recorder's first block, ...).
    press(Form, 0);
    QCoreApplication::processEvents();
    const std::int64_t Before = heapInUse();
    for (int Index = 1; Index <= LargeCount; ++Index) {
        press(Form, Index);
        if (Index % 1024 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    const std::int64_t After = heapInUse();
    Form->Free();
    return static_cast<double>(After - Before) / LargeCount;
}

// The toolkit's stock list holding the same entries, one item per press with the brush
// attached. Its text is empty either way: left unset, which costs least, or set to an empty
// string as the list box's own entries are, which the item stores as data of its own.
double listWidgetBytesPerEvent(bool TextSet)
{
    TBrush Brushes[3];
    auto *List = new QListWidget;
    const auto append = [&](int Index) {
        auto *Item = TextSet ? new QListWidgetItem(QString()) : new QListWidgetItem;
        Item->setData(Qt::UserRole, QVariant::fromValue<void *>(&Brushes[Index % 3]));
        List->addItem(Item);
    };
    append(0);
    QCoreApplication::processEvents();
    const std::int64_t Before = heapInUse();
    for (int Index = 1; Index <= LargeCount; ++Index) {
        append(Index);
        if (Index % 1024 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    const std::int64_t After = heapInUse();
    delete List;
    return static_cast<double>(After - Before) / LargeCount;
}

void measureHeap()
{
    progress("heap per event, hueloop window");
    figure("heap_hueloop_bytes", hueloopBytesPerEvent());
    progress("heap per event, QListWidget");
    figure("heap_listwidget_bytes", listWidgetBytesPerEvent(false));
    progress("heap per event, QListWidget with its text set");
    figure("heap_listwidget_text_bytes", listWidgetBytesPerEvent(true));
}

// ---- a press and a repaint, 10 against 1,000,000 events

struct Medians
{
    double Small;
    double Large;
    // The work the action left queued (the repaints it scheduled), handled right after it.
    double SmallAfter;
    double LargeAfter;
};

// Times Action on both windows in turn, so that background load falls on both alike. The events
// it posts are handled, and timed apart, before the next sample.
template <class Action>
Medians sampleBoth(TFrmHueloop *Small, TFrmHueloop *Large, Action &&Act)
{
    std::vector<double> Times[2], After[2];
    QCoreApplication::processEvents();
    for (int Round = -WarmUp; Round < Samples; ++Round) {
        for (int Side : {0, 1}) {
            QElapsedTimer Clock;
            Clock.start();
            Act(Side == 0 ? Small : Large);
            const double Immediate = microsecondsSince(Clock);
            Clock.start();
            QCoreApplication::processEvents();
            if (Round >= 0) {
                Times[Side].push_back(Immediate);
                After[Side].push_back(microsecondsSince(Clock));
            }
        }
    }
    return Medians{median(Times[0]), median(Times[1]), median(After[0]), median(After[1])};
}

void measureWindow()
{
    progress("recording 1,000,000 presses on a hidden window");
    TFrmHueloop *Small = shownForm();
    fill(Small, SmallCount);
    double FillSeconds = NAN;
    TFrmHueloop *Large = filledForm(LargeCount, &FillSeconds);
    figure("fill_hidden_s", FillSeconds);

    progress("timing repaints and presses");
    // Repaints first: presses add events, and the counts are to hold while repainting.
    const Medians Repaint =
        sampleBoth(Small, Large, [](TFrmHueloop *Form) { Form->ListBoxShowEvents->Repaint(); });
    const Medians Press =
        sampleBoth(Small, Large, [](TFrmHueloop *Form) { Form->BtnGreenClick(Form->BtnGreen); });
    Small->Free();
    Large->Free();

    figure("repaint_small_us", Repaint.Small);
    figure("repaint_large_us", Repaint.Large);
    figure("press_small_us", Press.Small);
    figure("press_large_us", Press.Large);
    figure("press_small_after_us", Press.SmallAfter);
    figure("press_large_after_us", Press.LargeAfter);
}

// ---- Delete and Clear Events at 1,000,000 events

void measureDeleteAndClear()
{
    progress("Delete of the first of 1,000,000 events");
    TFrmHueloop *Form = filledForm(LargeCount, nullptr);
    // Starting playback is the public way to make event 0 current; stopped at once, it replays
    // nothing.
    Form->BtnPlayEventsClick(Form->BtnPlayEvents);
    Form->TimerPlayBack->SetEnabled(false);
    QCoreApplication::processEvents();

    // Event 0 stays current after each Delete, so every sample deletes the first of ~1,000,000.
    std::vector<double> Handler, Total;
    for (int Sample = 0; Sample < Deletions; ++Sample) {
        std::uint16_t Key = VK_DELETE;
        QElapsedTimer Clock;
        Clock.start();
        Form->ListBoxShowEventsKeyDown(Form->ListBoxShowEvents, Key, 0);
        Handler.push_back(microsecondsSince(Clock) / 1e3);
        QCoreApplication::processEvents();
        Total.push_back(microsecondsSince(Clock) / 1e3);
    }
    figure("delete_handler_ms", median(Handler));
    figure("delete_ms", median(Total));
    figure("delete_left", Form->ListBoxShowEvents->Items.Count());

    progress("Clear Events at 1,000,000 events");
    std::vector<double> Clear;
    for (int Trial = 0; Trial < Clears; ++Trial) {
        // Topped up to exactly 1,000,000 while hidden, then timed on screen.
        Form->hide();
        fill(Form, LargeCount - Form->ListBoxShowEvents->Items.Count());
        showExposed(Form);
        if (Form->ListBoxShowEvents->Items.Count() != LargeCount)
            std::fprintf(stderr, "bench: Clear Events timed at %d events\n",
                         Form->ListBoxShowEvents->Items.Count());
        QElapsedTimer Clock;
        Clock.start();
        Form->BtnClearEventsClick(Form->BtnClearEvents);
        QCoreApplication::processEvents();
        Clear.push_back(microsecondsSince(Clock) / 1e3);
    }
    Form->Free();
    figure("clear_ms", median(Clear));
}

// ---- playback pacing

// Timestamps each replay: the replay repaints the panel at once in a new colour.
class ReplayWatch : public QObject
{
public:
    ReplayWatch(TPanel *Panel, int Expected, QEventLoop *Loop)
        : FPanel(Panel), FExpected(Expected), FLoop(Loop), FLast(Panel->Color())
    {
        FClock.start();
        Panel->installEventFilter(this);
    }
    ~ReplayWatch() override { FPanel->removeEventFilter(this); }

    const std::vector<double> &TimesMs() const { return FTimes; }

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint && FPanel->Color() != FLast) {
            FLast = FPanel->Color();
            FTimes.push_back(static_cast<double>(FClock.nsecsElapsed()) / 1e6);
            if (static_cast<int>(FTimes.size()) == FExpected)
                FLoop->quit();
        }
        return false;
    }

private:
    TPanel *FPanel;
    int FExpected;
    QEventLoop *FLoop;
    TColor FLast;
    QElapsedTimer FClock;
    std::vector<double> FTimes;
};

void measurePacing()
{
    progress("playback of 41 presses");
    TFrmHueloop *Form = shownForm();
    fill(Form, PlaybackPresses);
    std::vector<double> Times;
    {
        QEventLoop Loop;
        ReplayWatch Watch(Form->PanelPaint, PlaybackPresses, &Loop);
        // A stalled playback ends the wait rather than the run.
        QTimer::singleShot(static_cast<int>(PeriodMs * (PlaybackPresses + 4)), &Loop,
                           &QEventLoop::quit);
        Form->BtnPlayEventsClick(Form->BtnPlayEvents);
        Loop.exec();
        Times = Watch.TimesMs();
    }
    Form->Free();
    std::vector<double> Intervals, Errors;
    for (std::size_t Index = 1; Index < Times.size(); ++Index) {
        Intervals.push_back(Times[Index] - Times[Index - 1]);
        Errors.push_back(std::abs(Intervals.back() - PeriodMs));
    }
    figure("playback_replays", static_cast<double>(Times.size()));
    figure("playback_interval_ms", median(Intervals));
    figure("playback_error_median_ms", median(Errors));
    figure("playback_error_p95_ms", quantile(Errors, 0.95));
}

bool wanted(int argc, char **argv, const char *Name)
{
    if (argc < 2)
        return true;
    for (int Index = 1; Index < argc; ++Index)
        if (std::strcmp(argv[Index], Name) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    int ToolkitArgc = 1;
    QApplication Toolkit(ToolkitArgc, argv);
    TApplication App;
    std::printf("qt_version %s\n", qVersion());

    // Heap first, while nothing else of size is allocated.
    if (wanted(argc, argv, "heap"))
        measureHeap();
    if (wanted(argc, argv, "window"))
        measureWindow();
    if (wanted(argc, argv, "delete"))
        measureDeleteAndClear();
    if (wanted(argc, argv, "playback"))
        measurePacing();
    return 0;
}
