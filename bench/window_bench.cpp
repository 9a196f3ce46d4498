// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

// One run of the in-process figures, for hueloop and for the same window in stock Qt side by
// side, twice over (bench/peer/ on a QListWidget, bench/peer_mv/ a QListView over a model of its
// own): heap per recorded event, a press and a list repaint at 10 and at 1,000,000 events,
// Delete and Clear Events at 1,000,000, and what a screen reader that has read every strip costs
// each action (hueloop at 10 and at 1,000,000 events; the peers' Delete and click on a strip at
// 1,000,000, in a run of their own), and (hueloop only) the pacing of playback. Prints one "name
// value unit" line per figure; scripts/bench runs it several times and takes medians. Arguments
// pick "windows", "playback", "reader" and/or "reader_peers" (none means all); "--events N" makes
// the long lists N events long instead, for a quick run; "--quick" takes fewer samples of each
// figure, for scripts/bench --check, which needs ratios and not the last digit of each time.

#include "peer/PeerWindow.h"
#include "peer_mv/ModelViewWindow.h"
#include "platform/application/Application.h"
#include "platform/controls/Form.h"
#include "ui/Hueloopu.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int SmallCount = 10;
int LargeCount = 1'000'000;
int Samples = 300;
int WarmUp = 20;
int Deletions = 21;
int Clears = 3;
// A cold Delete follows a sweep of memory; with a reader, it first has the reader read every strip
// again, which takes seconds at 1,000,000 events, so there are fewer of those.
int ColdDeletions = 21;
int ColdReaderDeletions = 5;
// --quick leaves the QListWidget peer out of the screen-reader figures, which the check does not
// hold hueloop against.
bool Quick = false;

// Presses cycle through the three colours, so consecutive replays always change the panel.
constexpr int PlaybackPresses = 41;
constexpr double PeriodMs = 500.0;
static_assert((PlaybackPresses - 1) % 3 != 0, "the first replay must change the panel's colour");

double median(std::vector<double> Values)
{
    if (Values.empty())
        return NAN;
    std::sort(Values.begin(), Values.end());
    const std::size_t Middle = Values.size() / 2;
    return Values.size() % 2 ? Values[Middle] : (Values[Middle - 1] + Values[Middle]) / 2;
}

double percentile95(std::vector<double> Values)
{
    if (Values.empty())
        return NAN;
    std::sort(Values.begin(), Values.end());
    return Values[static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(Values.size())))
                  - 1];
}

void figure(const char *Side, const char *Name, double Value, const char *Unit)
{
    std::printf("%s.%s %.6g %s\n", Side, Name, Value, Unit);
    std::fflush(stdout);
}

double microsecondsSince(const QElapsedTimer &Clock)
{
    return static_cast<double>(Clock.nsecsElapsed()) / 1e3;
}

// Handles everything pending, including what handling it posts in turn (a relayout posts its
// repaint, for one), so that a timing ends when the window is idle again and on screen. One
// processEvents() call would leave such second-round work to whatever runs next.
void settle()
{
    QAbstractEventDispatcher *Dispatcher = QAbstractEventDispatcher::instance();
    for (int Round = 0; Round < 1000 && Dispatcher->processEvents(QEventLoop::AllEvents); ++Round) {
    }
}

// Bytes the program holds: from malloc, the heap's chunks in use plus its mmapped blocks, and
// the mappings that hueloop's lists keep their blocks in beside the heap.
std::int64_t heapInUse()
{
    const struct mallinfo2 Info = mallinfo2();
    return static_cast<std::int64_t>(Info.uordblks + Info.hblkhd);
}

// A window under measurement, reached only through its widgets as a user reaches it.
struct Subject
{
    const char *Name;
    QWidget *Window;
    QAbstractButton *Colours[3];
    QAbstractButton *Clear;
    QAbstractScrollArea *List;
    std::function<int()> Count;
    std::function<int()> Current;
    std::function<void()> Free;

    void press(int Index) { Colours[Index % 3]->click(); }

    // Records Presses presses; returns the seconds it took, posted events included.
    double fill(int Presses)
    {
        QElapsedTimer Clock;
        Clock.start();
        for (int Index = 0; Index < Presses; ++Index) {
            press(Index);
            if (Index % 1024 == 1023)
                settle();
        }
        settle();
        return static_cast<double>(Clock.nsecsElapsed()) / 1e9;
    }

    void show()
    {
        Window->show();
        if (!QTest::qWaitForWindowExposed(Window))
            std::fprintf(stderr, "bench: a window was not exposed; its paints may be skipped\n");
        settle();
    }

    // Selects strip 0 with the mouse: it becomes the current event, the one Delete removes.
    void selectFirst()
    {
        QTest::mouseClick(List->viewport(), Qt::LeftButton, {},
                          QPoint(List->viewport()->width() / 2, 8));
        settle();
    }
};

Subject hueloop()
{
    auto *Form = createForm<TFrmHueloop>();
    return {"hueloop",
            Form,
            {Form->BtnGreen, Form->BtnYellow, Form->BtnRed},
            Form->BtnClearEvents,
            Form->ListBoxShowEvents,
            [Form] { return Form->Recorder()->Count(); },
            [Form] { return Form->Current(); },
            [Form] { Form->Free(); }};
}

Subject peer()
{
    auto *Window = new PeerWindow;
    return {"peer",
            Window,
            {Window->greenButton(), Window->yellowButton(), Window->redButton()},
            Window->clearButton(),
            Window->eventList(),
            [Window] { return Window->eventList()->count(); },
            [Window] { return Window->current(); },
            [Window] { delete Window; }};
}

Subject peerModelView()
{
    auto *Window = new ModelViewWindow;
    return {"peer_mv",
            Window,
            {Window->greenButton(), Window->yellowButton(), Window->redButton()},
            Window->clearButton(),
            Window->eventList(),
            [Window] { return Window->events()->rowCount(); },
            [Window] { return Window->current(); },
            [Window] { delete Window; }};
}

// A window with 1,000,000 events, filled while hidden (painting each press would take minutes)
// and then shown. Reports the heap the events took, and the time the presses took, if Report.
Subject large(Subject (*Make)(), bool Report = true)
{
    Subject S = Make();
    S.show();
    // The first press makes what every window makes once (the recorder's first block, ...).
    S.press(0);
    settle();
    const std::int64_t Before = heapInUse();
    S.Window->hide();
    const double Seconds = S.fill(LargeCount - 1);
    S.show();
    const std::int64_t After = heapInUse();
    if (Report) {
        figure(S.Name, "heap_per_event", static_cast<double>(After - Before) / (LargeCount - 1),
               "B");
        figure(S.Name, "fill", Seconds, "s");
    }
    return S;
}

// Leaves the caches cold, as a user's other work between two actions does: writes to every
// cache line of a buffer twice the size of the last-level cache, and never less than 64 MiB.
void coolCaches()
{
    const long LastLevel = std::max(0L, sysconf(_SC_LEVEL3_CACHE_SIZE));
    static std::vector<unsigned char> Buffer(
        std::max(std::size_t(64) << 20, 2 * static_cast<std::size_t>(LastLevel)));
    for (std::size_t At = 0; At < Buffer.size(); At += 64)
        ++Buffer[At];
}

// Times Action on each window in turn, so that background load falls on all alike; the events
// it leaves queued (repaints, relayouts) are handled before the clock stops, and timed apart.
// Reset runs untimed before every sample, recorded or not. The subjects from Full on, where an
// action and its Reset take seconds, take part only in the first Limited recorded rounds.
void sample(std::vector<Subject *> Subjects, const char *Name,
            const std::function<void(Subject &)> &Action,
            const std::function<void(Subject &)> &Reset, int Recorded = Samples,
            int Unrecorded = WarmUp, std::size_t Full = SIZE_MAX, int Limited = 0)
{
    const std::size_t N = Subjects.size();
    std::vector<std::vector<double>> Handler(N), Total(N);
    for (int Round = -Unrecorded; Round < Recorded; ++Round)
        for (std::size_t Side = 0; Side < N; ++Side) {
            if (Side >= Full && (Round < 0 || Round >= Limited))
                continue;
            Reset(*Subjects[Side]);
            settle();
            QElapsedTimer Clock;
            Clock.start();
            Action(*Subjects[Side]);
            const double Immediate = microsecondsSince(Clock);
            settle();
            if (Round >= 0) {
                Handler[Side].push_back(Immediate);
                Total[Side].push_back(microsecondsSince(Clock));
            }
        }
    for (std::size_t Side = 0; Side < N; ++Side) {
        const std::string Size = Subjects[Side]->Count() > SmallCount * 100 ? "_1m" : "_10";
        figure(Subjects[Side]->Name, (Name + Size).c_str(), median(Total[Side]), "us");
        figure(Subjects[Side]->Name, (Name + Size + "_handler").c_str(), median(Handler[Side]),
               "us");
    }
}

void measureDelete(Subject &S, std::vector<double> &Handler, std::vector<double> &Total)
{
    QElapsedTimer Clock;
    Clock.start();
    QTest::keyClick(S.List, Qt::Key_Delete);
    Handler.push_back(microsecondsSince(Clock) / 1e3);
    settle();
    Total.push_back(microsecondsSince(Clock) / 1e3);
}

void measureWindows()
{
    std::fprintf(stderr, "bench:   filling a window of each kind with 1,000,000 events ...\n");
    Subject Large[] = {large(&hueloop), large(&peer), large(&peerModelView)};
    Subject Small[] = {hueloop(), peer(), peerModelView()};
    for (Subject &S : Small) {
        S.show();
        S.fill(SmallCount);
    }
    std::vector<Subject *> All = {&Small[0], &Small[1], &Small[2], &Large[0], &Large[1], &Large[2]};

    std::fprintf(stderr, "bench:   list repaints and presses ...\n");
    const auto nothing = [](Subject &) {};
    sample(
        All, "repaint", [](Subject &S) { S.List->viewport()->repaint(); }, nothing);
    // Each press changes the panel's colour, as a user going from button to button does. Every
    // timed press follows untimed presses on the same window, as a user's next press follows
    // the last: the small windows go back to exactly 10 events, and the large ones get one
    // press. Otherwise the large windows would meet their own state evicted from the caches by
    // the peer's relayout of a million rows a moment before, and the small ones would not.
    sample(
        All, "press", [](Subject &S) { S.press(S.Count()); },
        [](Subject &S) {
            if (S.Count() > SmallCount * 100) {
                S.press(S.Count());
                return;
            }
            S.Clear->click();
            S.fill(SmallCount);
        });
    for (Subject &S : Small)
        S.Free();

    std::fprintf(stderr, "bench:   Delete and Clear Events at 1,000,000 events ...\n");
    // Strip 0 stays current after each Delete, so every sample deletes the first of ~1,000,000.
    constexpr int Sides = std::size(Large);
    std::vector<double> Handler[Sides], Total[Sides];
    for (Subject &S : Large)
        S.selectFirst();
    for (int Round = 0; Round < Deletions; ++Round)
        for (int Side = 0; Side < Sides; ++Side)
            measureDelete(Large[Side], Handler[Side], Total[Side]);
    for (int Side = 0; Side < Sides; ++Side) {
        if (Large[Side].Current() != 0)
            std::fprintf(stderr, "bench: %s did not keep event 0 current\n", Large[Side].Name);
        figure(Large[Side].Name, "delete_1m", median(Total[Side]), "ms");
        figure(Large[Side].Name, "delete_1m_handler", median(Handler[Side]), "ms");
    }

    std::vector<double> Clear[Sides];
    for (int Trial = 0; Trial < Clears; ++Trial)
        for (int Side = 0; Side < Sides; ++Side) {
            // Topped up to 1,000,000 while hidden, then timed on screen. The first trial finds
            // the few hundred more that the samples before it left.
            Subject &S = Large[Side];
            S.Window->hide();
            S.fill(std::max(0, LargeCount - S.Count()));
            S.show();
            QElapsedTimer Clock;
            Clock.start();
            S.Clear->click();
            settle();
            Clear[Side].push_back(microsecondsSince(Clock) / 1e3);
        }
    for (int Side = 0; Side < Sides; ++Side) {
        figure(Large[Side].Name, "clear_1m", median(Clear[Side]), "ms");
        Large[Side].Free();
    }
}

// Timestamps each replay: the replay repaints the panel at once in a new colour.
class ReplayWatch : public QObject
{
public:
    ReplayWatch(TPanel *Panel, QEventLoop *Loop) : FPanel(Panel), FLoop(Loop), FLast(Panel->Color())
    {
        FClock.start();
        Panel->installEventFilter(this);
    }
    ~ReplayWatch() override { FPanel->removeEventFilter(this); }

    std::vector<double> TimesMs;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint && FPanel->Color() != FLast) {
            FLast = FPanel->Color();
            TimesMs.push_back(static_cast<double>(FClock.nsecsElapsed()) / 1e6);
            if (TimesMs.size() == PlaybackPresses)
                FLoop->quit();
        }
        return false;
    }

private:
    TPanel *FPanel;
    QEventLoop *FLoop;
    TColor FLast;
    QElapsedTimer FClock;
};

void measurePlayback()
{
    std::fprintf(stderr, "bench:   playback of %d presses ...\n", PlaybackPresses);
    Subject S = hueloop();
    auto *Form = static_cast<TFrmHueloop *>(S.Window);
    S.show();
    S.fill(PlaybackPresses);
    std::vector<double> Times;
    {
        QEventLoop Loop;
        ReplayWatch Watch(Form->PanelPaint, &Loop);
        // A stalled playback ends the wait rather than the run.
        QTimer::singleShot(static_cast<int>(PeriodMs * (PlaybackPresses + 4)), &Loop,
                           &QEventLoop::quit);
        Form->BtnPlayEvents->click();
        Loop.exec();
        Times = Watch.TimesMs;
    }
    S.Free();
    std::vector<double> Intervals, Errors;
    for (std::size_t Index = 1; Index < Times.size(); ++Index) {
        Intervals.push_back(Times[Index] - Times[Index - 1]);
        Errors.push_back(std::abs(Intervals.back() - PeriodMs));
    }
    figure(S.Name, "replays", static_cast<double>(Times.size()), "count");
    figure(S.Name, "playback_interval", median(Intervals), "ms");
    figure(S.Name, "playback_error_median", median(Errors), "ms");
    figure(S.Name, "playback_error_p95", percentile95(Errors), "ms");
}

// Every event a listening screen reader gets, and the words of what it is about, which the
// reader asks for as it hears of it.
int ReaderEvents = 0;

void readerListens(QAccessibleEvent *Event)
{
    ++ReaderEvents;
    if (QAccessibleInterface *About = Event->accessibleInterface())
        static_cast<void>(About->text(QAccessible::Name));
}

// Reads every strip, as a reader's "say all" or a review of the list does; returns the heap
// that is still held for it once the window is idle again.
std::int64_t readEveryStrip(Subject &S)
{
    settle();
    const std::int64_t Before = heapInUse();
    QAccessibleInterface *List = QAccessible::queryAccessibleInterface(S.List);
    for (int Index = 0; Index < List->childCount(); ++Index)
        static_cast<void>(List->child(Index)->text(QAccessible::Name));
    settle();
    return heapInUse() - Before;
}

// A press, a replay by a click on a strip, Delete (with the caches warm and cold) and a step of
// playback, at 10 and at 1,000,000 events, first with no screen reader and then with one that has
// read every strip. With OfPeers, the same for the peers' long lists instead (with --quick the
// model/view peer's alone): a click and the Deletes, the Deletes in fewer rounds (see below);
// a press and a step of playback of theirs are not timed here. They run in a process of their
// own, as each program does: what Qt keeps for a reader, in one cache for the whole process,
// holds an interface for every strip they read, and would slow hueloop's lookups in it.
void measureReader(bool OfPeers)
{
    std::fprintf(stderr, "bench:   a screen reader: filling %s with 1,000,000 events ...\n",
                 OfPeers ? "the peers' windows" : "a window");
    std::vector<Subject> Windows;
    Windows.reserve(2);
    if (OfPeers) {
        Windows.push_back(large(&peerModelView, false));
        if (!Quick)
            Windows.push_back(large(&peer, false));
    } else {
        Windows.push_back(large(&hueloop, false));
        Windows.push_back(hueloop());
        Windows.back().show();
        Windows.back().fill(SmallCount);
    }
    // Every window; hueloop's short and long one (none for the peers); the long ones.
    std::vector<Subject *> All, Both, Long;
    for (Subject &S : Windows) {
        All.push_back(&S);
        if (S.Count() > SmallCount * 100)
            Long.push_back(&S);
    }
    if (!OfPeers)
        Both = {&Windows[1], &Windows[0]};
    const auto form = [](Subject &S) { return static_cast<TFrmHueloop *>(S.Window); };
    const auto nothing = [](Subject &) {};

    // Clicks on the third and fourth strips in view by turns: each click goes to the strip that
    // is not current, so that every sample replays a strip other than the one before (two
    // consecutive presses, so another colour) on every window alike.
    const auto click = [](Subject &S) {
        const int Row = S.Current() == 2 ? 3 : 2;
        QTest::mouseClick(S.List->viewport(), Qt::LeftButton, {},
                          QPoint(S.List->viewport()->width() / 2, Row * 16 + 8));
    };
    const auto deleteFirst = [](Subject &S) { QTest::keyClick(S.List, Qt::Key_Delete); };
    // The pressed strip takes the deleted one's place in the count; strip 0 stays current.
    const auto refill = [](Subject &S) { S.press(S.Count()); };
    const auto tick = [form](Subject &S) { form(S)->TimerPlayBackTimer(form(S)->TimerPlayBack); };
    const auto playOn = [form](Subject &S) {
        if (!form(S)->TimerPlayBack->Enabled())
            form(S)->BtnPlayEvents->click();
    };
    const auto measureAll = [&](const std::string &Prefix,
                                const std::function<void(Subject &)> &ReadAgain, int Cold) {
        sample(
            Both, (Prefix + "press").c_str(), [](Subject &S) { S.press(S.Count()); },
            [&](Subject &S) {
                if (S.Count() > SmallCount * 100)
                    return;
                S.Clear->click();
                S.fill(SmallCount);
                ReadAgain(S);
            });
        sample(All, (Prefix + "click").c_str(), click, nothing);
        for (Subject *S : All)
            S->selectFirst();
        // The peers' lists lay out every row again after each change (some 20 ms at 1,000,000),
        // and with a reader their accessible table renumbers every strip it read (over a
        // second): they take as many Deletes as measureWindows times, or with a reader as many
        // as cold, all recorded, where hueloop takes every round.
        const std::size_t Full = OfPeers ? 0 : SIZE_MAX;
        sample(All, (Prefix + "delete").c_str(), deleteFirst, refill, Samples, WarmUp, Full,
               Prefix == "reader_" ? ColdReaderDeletions : Deletions);
        // The same Delete with the caches cold: the reader, if any, has just read every strip
        // again, and other work has swept memory (on the short list too, or its Delete would
        // be the only one to find its data at hand).
        sample(
            All, (Prefix + "delete_cold").c_str(), deleteFirst,
            [&](Subject &S) {
                refill(S);
                ReadAgain(S);
                coolCaches();
            },
            Cold, 0, Full, Cold);
        for (Subject *S : All)
            if (S->Current() != 0)
                std::fprintf(stderr, "bench: %s did not keep event 0 current\n", S->Name);
        sample(Both, (Prefix + "tick").c_str(), tick, playOn);
        for (Subject *S : Both)
            form(*S)->TimerPlayBack->SetEnabled(false);
    };

    std::fprintf(stderr, "bench:   a screen reader: the actions with none ...\n");
    measureAll("alone_", nothing, ColdDeletions);

    std::fprintf(stderr, "bench:   a screen reader: reading every strip ...\n");
    QAccessible::setActive(true);
    const QAccessible::UpdateHandler Previous = QAccessible::installUpdateHandler(&readerListens);
    if (!OfPeers)
        readEveryStrip(*Both[0]);
    for (Subject *S : Long) {
        const std::int64_t Held = readEveryStrip(*S);
        figure(S->Name, "reader_held_1m", static_cast<double>(Held) / 1024, "KiB");
        figure(S->Name, "reader_held_per_strip", static_cast<double>(Held) / S->Count(), "B");
    }

    std::fprintf(stderr, "bench:   a screen reader: the actions with one ...\n");
    measureAll(
        "reader_", [](Subject &S) { readEveryStrip(S); }, ColdReaderDeletions);

    // The events one action of hueloop's sends, with the long list read whole again first.
    if (!OfPeers) {
        Subject &Large = Windows[0];
        readEveryStrip(Large);
        const auto count = [&](const char *Name, const std::function<void(Subject &)> &Action) {
            ReaderEvents = 0;
            Action(Large);
            settle();
            figure("hueloop", Name, ReaderEvents, "events");
        };
        count("reader_events_press", [](Subject &S) { S.press(S.Count()); });
        count("reader_events_click", click);
        Large.selectFirst();
        count("reader_events_delete", deleteFirst);
        playOn(Large);
        count("reader_events_tick", tick);
    }

    QAccessible::installUpdateHandler(Previous);
    QAccessible::setActive(false);
    for (Subject &S : Windows)
        S.Free();
}

bool wanted(const std::vector<std::string> &Parts, const char *Name)
{
    return Parts.empty() || std::find(Parts.begin(), Parts.end(), Name) != Parts.end();
}

} // namespace

int main(int argc, char **argv)
{
    int ToolkitArgc = 1;
    QApplication Toolkit(ToolkitArgc, argv);
    TApplication App;
    std::printf("qt.version %s -\n", qVersion());
    std::vector<std::string> Parts;
    for (int Index = 1; Index < argc; ++Index) {
        if (std::strcmp(argv[Index], "--events") == 0 && Index + 1 < argc) {
            LargeCount = std::max(SmallCount * 1000, std::atoi(argv[++Index]));
        } else if (std::strcmp(argv[Index], "--quick") == 0) {
            // Still enough for a median that a burst of load hardly moves; the peer's press at
            // 1,000,000 events alone takes 40 ms a sample.
            Samples = 101;
            WarmUp = 10;
            Deletions = 11;
            Clears = 1;
            ColdDeletions = 11;
            ColdReaderDeletions = 3;
            Quick = true;
        } else {
            Parts.emplace_back(argv[Index]);
        }
    }
    if (wanted(Parts, "windows"))
        measureWindows();
    if (wanted(Parts, "playback"))
        measurePlayback();
    if (wanted(Parts, "reader"))
        measureReader(false);
    if (wanted(Parts, "reader_peers"))
        measureReader(true);
    return 0;
}
