// Times what the user waits on: a recorded press and a full repaint of the event list, each with
// a short and a very long list, and the pacing of playback. Prints a table of figures against
// their targets; the exit code says nothing about them.

#include "platform/Application.h"
#include "platform/Form.h"
#include "ui/Hueloopu.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace {

constexpr int SmallCount = 10;
constexpr int LargeCount = 1'000'000;
constexpr int Samples = 2000;
constexpr int WarmUp = 50;
constexpr double RatioTarget = 1.5;

// Presses cycle through the three colours, so consecutive replays always change the panel.
constexpr int PlaybackPresses = 41;
constexpr double PeriodMs = 500.0;
constexpr double PacingMedianTargetMs = 1.0;
constexpr double PacingP95TargetMs = 3.0;
// The first replay (green) must differ from the colour the last press left on the panel.
static_assert((PlaybackPresses - 1) % 3 != 0);

// Linear interpolation between the closest ranks.
double quantile(std::vector<double> Values, double Fraction)
{
    if (Values.empty())
        return NAN;
    std::sort(Values.begin(), Values.end());
    const double Position = Fraction * static_cast<double>(Values.size() - 1);
    const auto Low = static_cast<std::size_t>(std::floor(Position));
    const auto High = static_cast<std::size_t>(std::ceil(Position));
    return Values[Low] + (Values[High] - Values[Low]) * (Position - static_cast<double>(Low));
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

TFrmHueloop *shownForm()
{
    auto *Form = createForm<TFrmHueloop>();
    Form->show();
    if (!QTest::qWaitForWindowExposed(Form))
        std::fprintf(stderr, "bench: a window was not exposed; its paints may be skipped\n");
    return Form;
}

struct Medians
{
    double Small;
    double Large;
    // The work the action left queued (the repaints it scheduled), handled right after it.
    double SmallAfter;
    double LargeAfter;
};

double microsecondsSince(const QElapsedTimer &Clock)
{
    return static_cast<double>(Clock.nsecsElapsed()) / 1e3;
}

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
    return Medians{quantile(Times[0], 0.5), quantile(Times[1], 0.5), quantile(After[0], 0.5),
                   quantile(After[1], 0.5)};
}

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

struct Pacing
{
    int Replays;
    double IntervalMedianMs; // for the reader: where the period actually lands
    double ErrorMedianMs;
    double ErrorP95Ms;
};

Pacing measurePacing()
{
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
    std::vector<double> Intervals, Errors;
    for (std::size_t Index = 1; Index < Times.size(); ++Index) {
        Intervals.push_back(Times[Index] - Times[Index - 1]);
        Errors.push_back(std::abs(Intervals.back() - PeriodMs));
    }
    const Pacing Result{static_cast<int>(Times.size()), quantile(Intervals, 0.5),
                        quantile(Errors, 0.5), quantile(Errors, 0.95)};
    Form->Free();
    return Result;
}

void rule()
{
    std::printf("%.78s\n",
                "------------------------------------------------------------------"
                "------------------------------------------------------------------");
}

void row(const char *Figure, double Value, const char *Unit)
{
    std::printf("%-44s %12.3f %-4s\n", Figure, Value, Unit);
}

void checkedRow(const char *Figure, double Value, const char *Unit, double Target)
{
    // NaN (no samples) is a miss.
    const bool Pass = Value <= Target;
    std::printf("%-44s %12.3f %-4s <= %-6g %s\n", Figure, Value, Unit, Target,
                Pass ? "PASS" : "MISS");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication Toolkit(argc, argv);
    TApplication App;

    // The run is long and silent otherwise; the table comes at the end.
    std::fprintf(stderr, "bench: recording %d presses ...\n", LargeCount);
    TFrmHueloop *Small = shownForm();
    TFrmHueloop *Large = shownForm();
    fill(Small, SmallCount);
    const double FillSeconds = fill(Large, LargeCount);

    std::fprintf(stderr, "bench: timing repaints and presses ...\n");
    // Repaints first: presses add events, and the counts are to hold while repainting.
    const Medians Repaint =
        sampleBoth(Small, Large, [](TFrmHueloop *Form) { Form->ListBoxShowEvents->Repaint(); });
    const Medians Press =
        sampleBoth(Small, Large, [](TFrmHueloop *Form) { Form->BtnGreenClick(Form->BtnGreen); });
    Small->Free();
    Large->Free();

    std::fprintf(stderr, "bench: timing playback of %d presses ...\n", PlaybackPresses);
    const Pacing Play = measurePacing();

    std::printf("%-44s %12s %-4s %-9s %s\n", "figure", "value", "unit", "target", "result");
    rule();
    row("fill: 1,000,000 presses", FillSeconds, "s");
    row("  per press, queued events included", FillSeconds * 1e6 / LargeCount, "us");
    row("press, 10 events (median)", Press.Small, "us");
    row("press, 1,000,000 events (median)", Press.Large, "us");
    row("  then its queued events, 10 (median)", Press.SmallAfter, "us");
    row("  then its queued events, 1,000,000 (median)", Press.LargeAfter, "us");
    checkedRow("press ratio 1,000,000 / 10", Press.Large / Press.Small, "", RatioTarget);
    row("list repaint, 10 events (median)", Repaint.Small, "us");
    row("list repaint, 1,000,000 events (median)", Repaint.Large, "us");
    checkedRow("list repaint ratio 1,000,000 / 10", Repaint.Large / Repaint.Small, "", RatioTarget);
    std::printf("%-44s %12d %-4s = %-7d %s\n", "playback: replays seen", Play.Replays, "",
                PlaybackPresses, Play.Replays == PlaybackPresses ? "PASS" : "MISS");
    row("playback interval (median)", Play.IntervalMedianMs, "ms");
    checkedRow("playback |interval - 500 ms| (median)", Play.ErrorMedianMs, "ms",
               PacingMedianTargetMs);
    checkedRow("playback |interval - 500 ms| (95th pct)", Play.ErrorP95Ms, "ms", PacingP95TargetMs);
    rule();
    std::printf("%d samples per count, each window shown; timed presses add events as they go\n",
                Samples);
    return 0;
}
