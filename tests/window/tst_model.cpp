// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

// Long random use of the real window, step by step against a small model of what it should do.
#include "WindowFixture.h"

#include "tests/support/ErrorBoxes.h"
#include "tests/support/Refusal.h"

#include "platform/controls/Control.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <optional>
#include <random>

namespace {

// What a user can do, with its argument (a colour, a row, a key, a sender).
struct Step
{
    enum Kind {
        Press,
        ForeignCall,
        ClickRow,
        DoubleClickRow,
        Wheel,
        Key,
        DeleteKey,
        Clear,
        Play,
        Tick,
        FailedPress,
        Resize,
        Scroll
    } What;
    int Arg = 0;
    int Arg2 = 0;
    // With real error boxes: how playback goes on behind a box this step brings up (below).
    int Behind = 0;
};

const char Colours[] = {'G', 'Y', 'R'};
const Qt::Key NavigationKeys[] = {Qt::Key_Up,  Qt::Key_Down,   Qt::Key_Home,
                                  Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown};
const Qt::KeyboardModifiers DeleteModifiers[] = {Qt::NoModifier, Qt::ShiftModifier,
                                                 Qt::ControlModifier, Qt::AltModifier};
const char *const DeleteModifierNames[] = {"", "Shift+", "Ctrl+", "Alt+"};
static_assert(std::size(DeleteModifiers) == std::size(DeleteModifierNames));
// How many requests for memory a press makes that can be refused, found by refusing each in
// turn until a press goes through (initTestCase).
int PressRequests = 0;
// Window heights a resize step picks from: the list's page of rows changes with them.
const int Heights[] = {120, 234, 400, 60};

int deleteModifier(const Step &S)
{
    return S.Arg2 % int(std::size(DeleteModifiers));
}

int height(const Step &S)
{
    return Heights[S.Arg2 % int(std::size(Heights))];
}

// Behind the first error box a step brings up, playback ticks while the box shows, and may tick
// once more as it closes: after OK, before the box's loop has ended, as on a busy machine.
int ticksWhileShown(const Step &S)
{
    return S.Behind % 3;
}

bool tickWhileClosing(const Step &S)
{
    return S.Behind / 3 != 0;
}

QString describeAction(const Step &S)
{
    switch (S.What) {
    case Step::Press:
        return QString("press %1").arg(Colours[S.Arg]);
    case Step::ForeignCall:
        return QString("call %1 with sender #%2").arg(Colours[S.Arg]).arg(S.Arg2 % 4);
    case Step::ClickRow:
        return QString("click view row %1").arg(S.Arg);
    case Step::DoubleClickRow:
        return QString("double-click view row %1").arg(S.Arg);
    case Step::Wheel:
        return QString("wheel %1").arg(S.Arg2 % 2 ? "down" : "up");
    case Step::Key:
        return QString("key %1").arg(QKeySequence(NavigationKeys[S.Arg]).toString());
    case Step::DeleteKey:
        return QString("key %1Delete").arg(DeleteModifierNames[deleteModifier(S)]);
    case Step::Clear:
        return "Clear Events";
    case Step::Play:
        return "Play Events";
    case Step::Tick:
        return "tick";
    case Step::FailedPress:
        return QString("press %1 with no memory for its request %2")
            .arg(Colours[S.Arg])
            .arg(S.Arg2 % PressRequests + 1);
    case Step::Resize:
        return QString("resize to height %1").arg(height(S));
    case Step::Scroll:
        return QString("drag the scroll bar to %1/19 of its range").arg(S.Arg2 % 20);
    }
    return QString();
}

QString describe(const Step &S, bool RealBoxes)
{
    QString Said = describeAction(S);
    if (RealBoxes && (ticksWhileShown(S) > 0 || tickWhileClosing(S)))
        Said += QString(" (behind a box: %1 ticks, %2 as it closes)")
                    .arg(ticksWhileShown(S))
                    .arg(tickWhileClosing(S) ? 1 : 0);
    return Said;
}

// The window as it should be, written from its behaviour alone.
struct Model
{
    QString Events;
    int Current = 0;
    char Panel = '-';
    bool TimerOn = false;
    int Reports = 0;
    int Selected = -1;
    int Caret = 0;

    int count() const { return int(Events.size()); }

    void replay(int Index)
    {
        if (Index < 0 || Index >= count())
            ++Reports;
        else
            Panel = Events[Index].toLatin1();
    }

    // The list's own reaction to a selection by the user, then the window's handler.
    void select(int Index)
    {
        Selected = Caret = Index;
        Current = Selected;
        replay(Current);
    }

    void apply(const Step &S, int TopIndex, int PageRows)
    {
        switch (S.What) {
        case Step::Press:
            Panel = Colours[S.Arg];
            Events += QChar(Colours[S.Arg]);
            break;
        case Step::ForeignCall:
            Panel = Colours[S.Arg];
            break;
        case Step::ClickRow:
        case Step::DoubleClickRow: // the second press selects the same row again
            if (TopIndex + S.Arg < count())
                select(TopIndex + S.Arg);
            break;
        case Step::Wheel:
        case Step::Resize:
        case Step::Scroll:
            break; // only what is in view changes
        case Step::FailedPress:
            // All or nothing: the panel shows the colour, the press is reported and not recorded.
            Panel = Colours[S.Arg];
            ++Reports;
            break;
        case Step::Key: {
            if (count() == 0)
                break;
            const int From = Selected >= 0 ? Selected : Caret;
            const Qt::Key K = NavigationKeys[S.Arg];
            int To = K == Qt::Key_Up  ? (Selected >= 0 ? From - 1 : From)
                : K == Qt::Key_Down   ? (Selected >= 0 ? From + 1 : From)
                : K == Qt::Key_Home   ? 0
                : K == Qt::Key_End    ? count() - 1
                : K == Qt::Key_PageUp ? From - PageRows
                                      : From + PageRows;
            To = std::clamp(To, 0, count() - 1);
            if (To != Selected)
                select(To);
            break;
        }
        case Step::DeleteKey:
            if (Current < 0 || Current >= count()) {
                ++Reports;
                break;
            }
            Events.remove(Current, 1);
            if (Selected == Current)
                Selected = -1;
            else if (Selected > Current)
                --Selected;
            if (Caret > Current)
                --Caret;
            Caret = std::clamp(Caret, 0, std::max(0, count() - 1));
            if (Current > count() - 1)
                --Current;
            break;
        case Step::Clear:
            Events.clear();
            Selected = -1;
            Caret = 0;
            break;
        case Step::Play:
            Current = 0;
            TimerOn = true;
            break;
        case Step::Tick:
            TimerOn = false;
            if (Current > count() - 1)
                break;
            if (Current < 0) {
                ++Reports;
                break;
            }
            Panel = Events[Current].toLatin1();
            ++Current;
            TimerOn = true;
            break;
        }
    }
};

// Two recordings in full while they are short; when long, their lengths and a little of each
// from where they first differ.
QString mismatch(const char *What, const QString &Got, const QString &Expected)
{
    if (Got.size() <= 80 && Expected.size() <= 80)
        return QString("%1 %2, expected %3").arg(What, Got, Expected);
    qsizetype At = 0;
    while (At < Got.size() && At < Expected.size() && Got[At] == Expected[At])
        ++At;
    return QString("%1 %2 events, expected %3; from event %4: %5..., expected %6...")
        .arg(What)
        .arg(Got.size())
        .arg(Expected.size())
        .arg(At)
        .arg(Got.mid(At, 20), Expected.mid(At, 20));
}

// Counts the timer's ticks on their way to the window's handler, wherever they come from.
class TTickCounter : public TObject
{
public:
    void Tick(TObject *Sender)
    {
        ++Ticks;
        Handler(Sender);
    }
    TNotifyEvent Handler;
    int Ticks = 0;
};

} // namespace

class tst_Model : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { Refusal::stop(); }
    void randomUseMatchesTheModel_data();
    void randomUseMatchesTheModel();
    void randomUseWithRealErrorBoxes();

private:
    // Count random steps from Seed, run on a fresh window after Recorded random presses; on a
    // difference, shrinks the steps to a shortest failing sequence and fails with it. With
    // KeepRecording, the rare step that would press Clear Events drags the scroll bar's thumb
    // to somewhere in the list instead, so that clicks and Deletes reach all of it.
    void check(int Count, quint32 Seed, bool Faults, int Recorded = 0, bool KeepRecording = false);
    // Runs Steps on a fresh window; the index of the first step after which window and model
    // differ (with what differs in Why), or -1.
    int run(const QList<Step> &Steps, QString *Why = nullptr);
    static QString difference(const WindowFixture &W, const Model &M, int Reports);
    // With real error boxes, and playback going on behind them.
    bool FRealBoxes = false;
    // The colours pressed on each fresh window before its steps.
    QString FRecordedFirst;
    int TicksBehindBoxes = 0;
    int BoxesShown = 0;
    TApplication App;
};

void tst_Model::initTestCase()
{
    WindowFixture W;
    TListBox *List = W.Form->ListBoxShowEvents;
    // More strips than fit, so that every part of a press is in play, its scroll range too.
    const QString Before = QString("GYR").repeated(List->viewport()->height() / List->ItemHeight());
    W.press(Before);
    int Refused = 0;
    for (; Refused < 1000; ++Refused) {
        Refusal::refuse(Refused + 1);
        W.press("G");
        Refusal::stop();
        if (!Refusal::refused())
            break;
    }
    QVERIFY2(Refused > 0, "a press asked for no memory that could be refused");
    QVERIFY2(Refused < 1000, "every request of a press refused, and still more");
    // Each refused in turn failed its press whole, with one report, until the press went through.
    QCOMPARE(W.Log.Messages, QStringList(Refused, "Out of memory."));
    QCOMPARE(W.recordedColours(), Before + "G");
    QCOMPARE(W.stripColours(), Before + "G");
    PressRequests = Refused;
    qInfo("a press makes %d requests for memory that can be refused", PressRequests);
}

QString tst_Model::difference(const WindowFixture &W, const Model &M, int Reports)
{
    TFrmHueloop *Form = W.Form;
    const QString Events = W.recordedColours();
    const QString Strips = W.stripColours();
    QStringList Out;
    if (Events != M.Events)
        Out << mismatch("recorded", Events, M.Events);
    if (Strips != M.Events)
        Out << mismatch("strips", Strips, M.Events);
    if (Form->Current() != M.Current)
        Out << QString("FCurrent %1, expected %2").arg(Form->Current()).arg(M.Current);
    if (WindowFixture::letterOf(Form->PanelPaint->Color()).toLatin1() != M.Panel)
        Out << QString("panel %1, expected %2")
                   .arg(WindowFixture::letterOf(Form->PanelPaint->Color()).toLatin1())
                   .arg(M.Panel);
    if (Form->TimerPlayBack->Enabled() != M.TimerOn)
        Out << QString("timer %1, expected %2").arg(Form->TimerPlayBack->Enabled()).arg(M.TimerOn);
    if (Reports != M.Reports)
        Out << QString("%1 reports, expected %2").arg(Reports).arg(M.Reports);
    if (Form->ListBoxShowEvents->ItemIndex() != M.Selected)
        Out << QString("selection %1, expected %2")
                   .arg(Form->ListBoxShowEvents->ItemIndex())
                   .arg(M.Selected);
    return Out.join("; ");
}

int tst_Model::run(const QList<Step> &Steps, QString *Why)
{
    WindowFixture W;
    TFrmHueloop *Form = W.Form;
    // Each run starts from the same state, the window active, whatever the run before left.
    QApplication::setActiveWindow(Form);
    if (!QTest::qWaitForWindowActive(Form))
        qFatal("the window did not become active");
    TTimer *Timer = Form->TimerPlayBack;
    // Ticks come from the steps alone, as the timer would deliver them.
    Timer->SetInterval(24 * 3600 * 1000);
    TTickCounter Ticks;
    Ticks.Handler = Timer->OnTimer;
    Timer->OnTimer = TNotifyEvent(&Ticks, &TTickCounter::Tick);
    const auto tick = [Timer] {
        if (Timer->Enabled())
            dispatchNotification(Timer, [Timer] { Timer->OnTimer(Timer); });
    };
    const Step *Now = nullptr;
    int FirstBoxOfStep = 0;
    std::optional<ErrorBoxes> Boxes;
    if (FRealBoxes) {
        Application->OnException = TExceptionEvent();
        Boxes.emplace();
        // Boxes that the ticks behind a box bring up are closed at once.
        Boxes->WhileShown = [&](int Box) {
            for (int T = 0; Box == FirstBoxOfStep && T < ticksWhileShown(*Now); ++T)
                tick();
        };
        Boxes->WhileClosing = [&](int Box) {
            if (Box == FirstBoxOfStep && tickWhileClosing(*Now))
                tick();
        };
    }
    TListBox *List = Form->ListBoxShowEvents;
    TObject *const Senders[] = {Form->TimerPlayBack, List, nullptr, Form->BtnPlayEvents};
    Model M;
    W.press(FRecordedFirst);
    M.Events = FRecordedFirst;
    if (!FRecordedFirst.isEmpty())
        M.Panel = FRecordedFirst.back().toLatin1();
    TicksBehindBoxes = 0;
    for (int I = 0; I < Steps.size(); ++I) {
        const Step &S = Steps[I];
        Now = &S;
        FirstBoxOfStep = Boxes ? int(Boxes->Messages.size()) : 0;
        const int TopIndex = List->TopIndex();
        // A page is what the view shows: from its top strip to its bottom whole one, and at
        // least one strip.
        const int PageRows = std::max(1, W.lastStripInView() - W.firstStripInView());
        const int TicksBefore = Ticks.Ticks;
        TButton *Buttons[] = {Form->BtnGreen, Form->BtnYellow, Form->BtnRed};
        const QPoint Row(10, S.Arg * List->ItemHeight() + List->ItemHeight() / 2);
        switch (S.What) {
        case Step::Press:
            QTest::mouseClick(Buttons[S.Arg], Qt::LeftButton);
            break;
        case Step::FailedPress:
            Refusal::refuse(S.Arg2 % PressRequests + 1);
            QTest::mouseClick(Buttons[S.Arg], Qt::LeftButton);
            Refusal::stop();
            break;
        case Step::ForeignCall: {
            TButton *Button = Buttons[S.Arg];
            TObject *Sender = Senders[S.Arg2 % 4];
            dispatchNotification(Sender, [&] { Button->OnClick(Sender); });
            break;
        }
        case Step::ClickRow:
            QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, Row);
            break;
        case Step::DoubleClickRow:
            QTest::mouseDClick(List->viewport(), Qt::LeftButton, {}, Row);
            break;
        case Step::Wheel: {
            const QPoint Pos(10, 10);
            QWheelEvent Wheel(Pos, List->viewport()->mapToGlobal(Pos), QPoint(),
                              QPoint(0, S.Arg2 % 2 ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(List->viewport(), &Wheel);
            break;
        }
        case Step::Resize:
            Form->resize(Form->width(), height(S));
            QCoreApplication::processEvents();
            break;
        case Step::Scroll: {
            // As a drag of the thumb moves it.
            QScrollBar *Bar = List->verticalScrollBar();
            Bar->setSliderDown(true);
            Bar->setSliderPosition(Bar->maximum() * (S.Arg2 % 20) / 19);
            Bar->setSliderDown(false);
            break;
        }
        case Step::Key:
            List->setFocus();
            QTest::keyClick(List, NavigationKeys[S.Arg]);
            break;
        case Step::DeleteKey:
            List->setFocus();
            QTest::keyClick(List, Qt::Key_Delete, DeleteModifiers[deleteModifier(S)]);
            break;
        case Step::Clear:
            QTest::mouseClick(Form->BtnClearEvents, Qt::LeftButton);
            break;
        case Step::Play:
            QTest::mouseClick(Form->BtnPlayEvents, Qt::LeftButton);
            break;
        case Step::Tick:
            if (Timer->Enabled())
                --TicksBehindBoxes; // this one is the step's own
            tick();
            break;
        }
        // The step first, then every tick that came while it ran (behind an error box, after
        // whatever the failed handler had changed).
        if (S.What != Step::Tick)
            M.apply(S, TopIndex, PageRows);
        for (int T = TicksBefore; T < Ticks.Ticks; ++T)
            M.apply(Step{Step::Tick}, TopIndex, PageRows);
        TicksBehindBoxes += Ticks.Ticks - TicksBefore;
        const int Reports = int(Boxes ? Boxes->Messages.size() : W.Log.Messages.size());
        const QString Diff = difference(W, M, Reports);
        if (!Diff.isEmpty()) {
            if (Why)
                *Why = Diff;
            return I;
        }
    }
    BoxesShown = Boxes ? int(Boxes->Messages.size()) : 0;
    return -1;
}

void tst_Model::check(int Count, quint32 Seed, bool Faults, int Recorded, bool KeepRecording)
{
    std::mt19937 Random(Seed);
    auto pick = [&Random](int Below) { return int(Random() % unsigned(Below)); };
    QList<Step> Steps;
    Steps.reserve(Count);
    for (int I = 0; I < Count; ++I) {
        const int Roll = pick(100);
        Step S{Roll < 26       ? Step::Press
                   : Roll < 31 ? Step::ForeignCall
                   : Roll < 43 ? Step::ClickRow
                   : Roll < 46 ? Step::DoubleClickRow
                   : Roll < 50 ? Step::Wheel
                   : Roll < 61 ? Step::Key
                   : Roll < 70 ? Step::DeleteKey
                   // Clear Events is rare, so the list often outgrows its view.
                   : Roll < 71 ? (KeepRecording ? Step::Scroll : Step::Clear)
                   : Roll < 76 ? Step::Play
                   : Roll < 92 ? Step::Tick
                   : Roll < 97 ? (Faults ? Step::FailedPress : Step::Press)
                               : Step::Resize};
        S.Arg = S.What == Step::ClickRow || S.What == Step::DoubleClickRow ? pick(26)
            : S.What == Step::Key                                          ? pick(6)
                                                                           : pick(3);
        S.Arg2 = pick(20);
        S.Behind = pick(6);
        Steps << S;
    }
    // Drawn after the steps, so that the steps of a seed are the same whatever comes first.
    FRecordedFirst.clear();
    for (int I = 0; I < Recorded; ++I)
        FRecordedFirst += QChar(Colours[pick(3)]);

    QElapsedTimer Clock;
    Clock.start();
    QString Why;
    const int Failed = run(Steps, &Why);
    const double Seconds = double(Clock.nsecsElapsed()) / 1e9;
    if (Failed < 0) {
        qInfo("seed %u%s: %d steps after %d presses in %.1f s, %.0f steps per second", Seed,
              Faults ? ", with faults" : "", Count, Recorded, Seconds, Count / Seconds);
        if (FRealBoxes)
            qInfo("%d error boxes shown and closed, %d ticks behind them", BoxesShown,
                  TicksBehindBoxes);
        return;
    }

    // Shrink: drop runs of steps while the run still goes wrong, long runs first, down to single
    // steps, so that a failure thousands of steps in shrinks in seconds.
    QList<Step> Shortest = Steps.mid(0, Failed + 1);
    for (bool Shorter = true; Shorter;) {
        Shorter = false;
        for (int Chunk = int(Shortest.size()) / 2; Chunk >= 1; Chunk /= 2) {
            for (int I = int(Shortest.size()) - Chunk; I >= 0; I -= Chunk) {
                QList<Step> Candidate = Shortest;
                Candidate.remove(I, Chunk);
                if (const int At = run(Candidate); At >= 0) {
                    Shortest = Candidate.mid(0, At + 1);
                    Shorter = true;
                    I = std::min(I, int(Shortest.size()));
                }
            }
        }
    }
    QString Last;
    run(Shortest, &Last);
    QStringList Lines;
    for (const Step &S : std::as_const(Shortest))
        Lines << describe(S, FRealBoxes);
    QFAIL(qPrintable(QString("seed %1, after %7 presses, step %2: %3\nshortest failing sequence "
                             "(%4 steps): %5\nthen: %6")
                         .arg(Seed)
                         .arg(Failed)
                         .arg(Why)
                         .arg(Shortest.size())
                         .arg(Lines.join(", "), Last)
                         .arg(Recorded)));
}

namespace {

quint32 seed()
{
    return qEnvironmentVariableIsSet("HUELOOP_MODEL_SEED")
        ? quint32(qEnvironmentVariableIntValue("HUELOOP_MODEL_SEED"))
        : 20261215u;
}

int steps()
{
    return qEnvironmentVariableIsSet("HUELOOP_MODEL_STEPS")
        ? qEnvironmentVariableIntValue("HUELOOP_MODEL_STEPS")
        : 10000;
}

// Memory refused at random steps, unless HUELOOP_MODEL_FAULTS is 0.
bool faults()
{
    return !qEnvironmentVariableIsSet("HUELOOP_MODEL_FAULTS")
        || qEnvironmentVariableIntValue("HUELOOP_MODEL_FAULTS") != 0;
}

} // namespace

void tst_Model::randomUseMatchesTheModel_data()
{
    QTest::addColumn<int>("recorded"); // presses before the random steps
    QTest::addColumn<bool>("keepRecording");
    QTest::addRow("from an empty list") << 0 << false;
    // Some forty blocks of the recorder's and the list's TList, which every step reads back
    // whole: a Delete counts down the starts of the blocks behind it, and merges blocks where
    // Deletes gather. Clear Events would end that within a hundred steps or so.
    QTest::addRow("from 5000 presses, kept") << 5000 << true;
}

void tst_Model::randomUseMatchesTheModel()
{
    QFETCH(int, recorded);
    QFETCH(bool, keepRecording);
    FRealBoxes = false;
    check(steps(), seed(), faults(), recorded, keepRecording);
}

void tst_Model::randomUseWithRealErrorBoxes()
{
    FRealBoxes = true;
    check(steps(), seed() + 1, faults());
    FRealBoxes = false;
    // The run is only worth its name if playback went on behind some of the boxes.
    QVERIFY(TicksBehindBoxes > 0);
}

QTEST_MAIN(tst_Model)
#include "tst_model.moc"
