// Long random use of the real window, step by step against a small model of what it should do.
#include "WindowFixture.h"

#include "platform/Dispatch.h"

#include <QElapsedTimer>
#include <QTest>

#include <random>

namespace {

// What a user can do, with its argument (a colour, a row, a key, a sender).
struct Step
{
    enum Kind { Press, ForeignCall, ClickRow, Key, DeleteKey, Clear, Play, Tick } What;
    // Index into Colours for Press and ForeignCall, into NavigationKeys for Key, and the row
    // counted from the top of the view for ClickRow. The other kinds ignore it.
    int Arg = 0;
    // Index into the Senders array of run(), read for ForeignCall alone.
    int Arg2 = 0;
};

// Same order as the Buttons array in run(), so that one index means the same colour to window and
// model.
const char Colours[] = {'G', 'Y', 'R'};
const Qt::Key NavigationKeys[] = {Qt::Key_Up,  Qt::Key_Down,   Qt::Key_Home,
                                  Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown};

QString describe(const Step &S)
{
    switch (S.What) {
    case Step::Press:
        return QString("press %1").arg(Colours[S.Arg]);
    case Step::ForeignCall:
        return QString("call %1 with sender #%2").arg(Colours[S.Arg]).arg(S.Arg2);
    case Step::ClickRow:
        return QString("click view row %1").arg(S.Arg);
    case Step::Key:
        return QString("key %1").arg(QKeySequence(NavigationKeys[S.Arg]).toString());
    case Step::DeleteKey:
        return "key Delete";
    case Step::Clear:
        return "Clear Events";
    case Step::Play:
        return "Play Events";
    case Step::Tick:
        return "tick";
    }
    return QString();
}

// The window as it should be, written from its behaviour alone.
struct Model
{
    QString Events;
    // The event that Delete removes and the next tick replays. It may lie outside the list: equal
    // to count() after playback, further past it after Clear, or -1 once the only event is
    // deleted.
    int Current = 0;
    char Panel = '-';
    bool TimerOn = false;
    int Reports = 0;
    int Selected = -1;
    // The row the keys start from while nothing is selected.
    int Caret = 0;

    int count() const { return int(Events.size()); }

    // An index outside the list adds a report and leaves the panel as it was.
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
        // Current moves even while the timer is on, so the next tick replays this same event and
        // playback goes on from there.
        Selected = Caret = Index;
        Current = Selected;
        replay(Current);
    }

    // TopIndex and PageRows come from the real list, because the model does not follow scrolling.
    void apply(const Step &S, int TopIndex, int PageRows)
    {
        switch (S.What) {
        case Step::Press:
            Panel = Colours[S.Arg];
            // Current stays put, so a press during playback is reached by a later tick.
            Events += QChar(Colours[S.Arg]);
            break;
        case Step::ForeignCall:
            // The handler paints the panel, but with a sender other than its own button nothing is
            // recorded.
            Panel = Colours[S.Arg];
            break;
        case Step::ClickRow:
            // A click below the last strip changes nothing. With TopIndex 12 and Arg 3, strip 15
            // is selected only if there are at least 16.
            if (TopIndex + S.Arg < count())
                select(TopIndex + S.Arg);
            break;
        case Step::Key: {
            // This also keeps the clamp below legal, since its upper bound would be -1 for an
            // empty list.
            if (count() == 0)
                break;
            const int From = Selected >= 0 ? Selected : Caret;
            const Qt::Key K = NavigationKeys[S.Arg];
            // With nothing selected, Up and Down only select the caret's row: from Caret 4, a
            // first Down selects 4 and a second selects 5. The page keys move a page either way.
            int To = K == Qt::Key_Up  ? (Selected >= 0 ? From - 1 : From)
                : K == Qt::Key_Down   ? (Selected >= 0 ? From + 1 : From)
                : K == Qt::Key_Home   ? 0
                : K == Qt::Key_End    ? count() - 1
                : K == Qt::Key_PageUp ? From - PageRows
                                      : From + PageRows;
            To = std::clamp(To, 0, count() - 1);
            // A key that cannot move, such as Up on row 0, replays nothing, whereas a click on the
            // selected strip replays it again.
            if (To != Selected)
                select(To);
            break;
        }
        case Step::DeleteKey:
            // Delete goes by Current, not by the selection, so after playback has run to its end
            // it reports even if a strip is selected.
            if (Current < 0 || Current >= count()) {
                ++Reports;
                break;
            }
            Events.remove(Current, 1);
            // The selection stays with its event: with Current 1 and Selected 3, the selected
            // event is now row 2.
            if (Selected == Current)
                Selected = -1;
            else if (Selected > Current)
                --Selected;
            if (Caret > Current)
                --Caret;
            Caret = std::clamp(Caret, 0, std::max(0, count() - 1));
            // Current stays on the same row, which now holds the next event, unless the last one
            // went: of three events, deleting 2 leaves 1. Deleting the only one leaves -1.
            if (Current > count() - 1)
                --Current;
            break;
        case Step::Clear:
            // Current, the panel and the timer are left alone, so playback under way ends only at
            // its next tick.
            Events.clear();
            Selected = -1;
            Caret = 0;
            break;
        case Step::Play:
            Current = 0;
            TimerOn = true;
            break;
        case Step::Tick:
            // Off first, so that both early exits below leave playback stopped; only a replay
            // switches it on again.
            TimerOn = false;
            // In an empty list a Current of -1 is not past the end (-1 > -1 is false), so it goes
            // on to the report below.
            if (Current > count() - 1)
                break;
            if (Current < 0) {
                ++Reports;
                break;
            }
            Panel = Events[Current].toLatin1();
            // After the last replay Current equals count(), and one more tick stops playback:
            // three events take four ticks.
            ++Current;
            TimerOn = true;
            break;
        }
    }
};

// Any other colour gives '-', the value Panel starts with, so a window not yet painted matches a
// fresh model.
char colourOf(TColor Colour)
{
    return Colour == clLime ? 'G' : Colour == clYellow ? 'Y' : Colour == clRed ? 'R' : '-';
}

} // namespace

class tst_Model : public QObject
{
    Q_OBJECT

private slots:
    void randomUseMatchesTheModel();

private:
    // Runs Steps on a fresh window; the index of the first step after which window and model
    // differ (with what differs in Why), or -1.
    int run(const QList<Step> &Steps, QString *Why = nullptr);
    static QString difference(const WindowFixture &W, const Model &M);
    TApplication App;
};

QString tst_Model::difference(const WindowFixture &W, const Model &M)
{
    TFrmHueloop *Form = W.Form;
    // The recorder and the list are read separately and each is held against the same expected
    // string, so a slip between the two shows.
    const QString Events = W.recordedColours();
    const QString Strips = W.stripColours();
    const int Reports = int(W.Log.Messages.size());
    QStringList Out;
    if (Events != M.Events)
        Out << QString("recorded %1, expected %2").arg(Events, M.Events);
    if (Strips != M.Events)
        Out << QString("strips %1, expected %2").arg(Strips, M.Events);
    if (Form->Current() != M.Current)
        Out << QString("FCurrent %1, expected %2").arg(Form->Current()).arg(M.Current);
    if (colourOf(Form->PanelPaint->Color()) != M.Panel)
        Out << QString("panel %1, expected %2")
                   .arg(colourOf(Form->PanelPaint->Color()))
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
    // Ticks come from the steps alone, never from the clock.
    Form->TimerPlayBack->SetInterval(24 * 3600 * 1000);
    TListBox *List = Form->ListBoxShowEvents;
    TObject *const Senders[] = {Form->TimerPlayBack, List, nullptr, Form->BtnPlayEvents};
    // Rows are taken as 16 pixels high, as in the clicks below. A viewport of 160 pixels gives a
    // page of 9 rows.
    const int PageRows = std::max(1, List->viewport()->height() / 16 - 1);
    Model M;
    for (int I = 0; I < Steps.size(); ++I) {
        const Step &S = Steps[I];
        // Read before the step, which may itself scroll the list; the model needs the row that was
        // under the mouse.
        const int TopIndex = List->TopIndex();
        TButton *Buttons[] = {Form->BtnGreen, Form->BtnYellow, Form->BtnRed};
        switch (S.What) {
        case Step::Press:
            QTest::mouseClick(Buttons[S.Arg], Qt::LeftButton);
            break;
        case Step::ForeignCall: {
            TButton *Button = Buttons[S.Arg];
            TObject *Sender = Senders[S.Arg2];
            dispatchNotification(Sender, [&] { Button->OnClick(Sender); });
            break;
        }
        case Step::ClickRow:
            QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, QPoint(10, S.Arg * 16 + 8));
            break;
        case Step::Key:
            List->setFocus();
            QTest::keyClick(List, NavigationKeys[S.Arg]);
            break;
        case Step::DeleteKey:
            List->setFocus();
            QTest::keyClick(List, Qt::Key_Delete);
            break;
        case Step::Clear:
            QTest::mouseClick(Form->BtnClearEvents, Qt::LeftButton);
            break;
        case Step::Play:
            QTest::mouseClick(Form->BtnPlayEvents, Qt::LeftButton);
            break;
        case Step::Tick:
            if (!Form->TimerPlayBack->Enabled())
                break; // the timer ticks only while it is on
            dispatchNotification(Form->TimerPlayBack,
                                 [&] { Form->TimerPlayBack->OnTimer(Form->TimerPlayBack); });
            break;
        }
        // A tick the window skipped must be skipped here too, or the model would replay an event
        // and switch its timer on.
        if (S.What != Step::Tick || M.TimerOn)
            M.apply(S, TopIndex, PageRows);
        const QString Diff = difference(W, M);
        if (!Diff.isEmpty()) {
            if (Why)
                *Why = Diff;
            return I;
        }
    }
    return -1;
}

void tst_Model::randomUseMatchesTheModel()
{
    const int Count = qEnvironmentVariableIsSet("HUELOOP_MODEL_STEPS")
        ? qEnvironmentVariableIntValue("HUELOOP_MODEL_STEPS")
        : 10000;
    const quint32 Seed = qEnvironmentVariableIsSet("HUELOOP_MODEL_SEED")
        ? quint32(qEnvironmentVariableIntValue("HUELOOP_MODEL_SEED"))
        : 20261215u;
    std::mt19937 Random(Seed);
    // Gives 0 to Below - 1 straight from the generator, whose output the standard fixes, so a seed
    // yields the same steps with any standard library.
    auto pick = [&Random](int Below) { return int(Random() % unsigned(Below)); };
    QList<Step> Steps;
    Steps.reserve(Count);
    for (int I = 0; I < Count; ++I) {
        const int Roll = pick(100);
        Step S{Roll < 30       ? Step::Press
                   : Roll < 37 ? Step::ForeignCall
                   : Roll < 52 ? Step::ClickRow
                   : Roll < 64 ? Step::Key
                   : Roll < 73 ? Step::DeleteKey
                   : Roll < 74 ? Step::Clear // rare, so the list often outgrows its view
                   : Roll < 79 ? Step::Play
                               : Step::Tick};
        // Each step takes three draws whatever its kind; changing that would give every later step
        // of a known seed a new meaning.
        S.Arg = S.What == Step::ClickRow ? pick(10) : S.What == Step::Key ? pick(6) : pick(3);
        S.Arg2 = pick(4);
        Steps << S;
    }

    QElapsedTimer Clock;
    Clock.start();
    QString Why;
    const int Failed = run(Steps, &Why);
    const double Seconds = double(Clock.nsecsElapsed()) / 1e9;
    if (Failed < 0) {
        qInfo("seed %u: %d steps in %.1f s, %.0f steps per second", Seed, Count, Seconds,
              Count / Seconds);
        return;
    }

    // Shrink: drop steps one at a time while the run still goes wrong.
    QList<Step> Shortest = Steps.mid(0, Failed + 1);
    // Passes repeat until one drops nothing, as a step needed earlier may become needless once
    // others are gone. What remains fails only with every step in place.
    for (bool Shorter = true; Shorter;) {
        Shorter = false;
        for (int I = int(Shortest.size()) - 1; I >= 0; --I) {
            QList<Step> Candidate = Shortest;
            Candidate.removeAt(I);
            // Any difference counts, not just the first one found, so the message gives both Why
            // and Last.
            if (const int At = run(Candidate); At >= 0) {
                Shortest = Candidate.mid(0, At + 1);
                Shorter = true;
                I = std::min(I, int(Shortest.size()));
            }
        }
    }
    QString Last;
    run(Shortest, &Last);
    QStringList Lines;
    for (const Step &S : std::as_const(Shortest))
        Lines << describe(S);
    QFAIL(qPrintable(QString("seed %1, step %2: %3\nshortest failing sequence (%4 steps): %5\n"
                             "then: %6")
                         .arg(Seed)
                         .arg(Failed)
                         .arg(Why)
                         .arg(Shortest.size())
                         .arg(Lines.join(", "), Last)));
}

QTEST_MAIN(tst_Model)
#include "tst_model.moc"
