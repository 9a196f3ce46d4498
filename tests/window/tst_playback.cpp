// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "WindowFixture.h"

#include "tests/support/ErrorBoxes.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

class TTickCounter : public TObject
{
public:
    void Tick(TObject *) { Ticks.push_back(Clock.elapsed()); }
    QElapsedTimer Clock;
    QList<qint64> Ticks;
};

} // namespace

class tst_Playback : public QObject
{
    Q_OBJECT

private slots:
    void timerSwitching();
    void playback_data();
    void playback();
    void realTimerPacesPlayback();
    void errorBoxDoesNotPausePlayback();

private:
    TApplication App;
};

namespace {

// A mark of the loop's own clock, Milliseconds from now, as precise as the platform's timer: of a
// tick and a mark, the one due first comes first, however late a busy machine runs the loop, so
// "by then" is told by what came before the mark, not by a margin of time. At the mark, Then.
class Mark : public QObject
{
public:
    Mark(int Milliseconds, std::function<void()> Then = {})
    {
        QTimer::singleShot(Milliseconds, Qt::PreciseTimer, this, [this, Then = std::move(Then)] {
            if (Then)
                Then();
            Came = true;
        });
    }
    bool Came = false;
};

} // namespace

void tst_Playback::timerSwitching()
{
    const int Period = 300;
    TTickCounter Counter;
    TTimer Timer(nullptr);
    Timer.SetEnabled(false);
    Timer.SetInterval(Period);
    Timer.OnTimer = TNotifyEvent(&Counter, &TTickCounter::Tick);

    // Switched off before its period ends, it never calls its handler: none by a mark half a
    // period past the tick it would have given.
    Timer.SetEnabled(true);
    Timer.SetEnabled(false);
    const Mark Later(Period * 3 / 2);
    QTRY_VERIFY_WITH_TIMEOUT(Later.Came, 10000);
    QVERIFY(Counter.Ticks.isEmpty());

    // Switching on again when on moves nothing: the tick comes one period after the first
    // switch, ahead of a mark due halfway between that and one period after the second.
    Counter.Clock.start();
    Timer.SetEnabled(true);
    QTest::qWait(Period / 2);
    const qint64 Again = Counter.Clock.elapsed();
    qsizetype TicksAtMark = -1;
    const Mark Halfway(std::max(0, int(Period - Again / 2)),
                       [&] { TicksAtMark = Counter.Ticks.size(); });
    Timer.SetEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(Halfway.Came && !Counter.Ticks.isEmpty(), 10000);
    Timer.SetEnabled(false);
    QVERIFY2(TicksAtMark == 1,
             qPrintable(QString("switched on again at %1 ms, ticked at %2 ms")
                            .arg(Again)
                            .arg(Counter.Ticks[0])));
    QVERIFY(Counter.Ticks[0] >= Period - 1);
}

void tst_Playback::playback_data()
{
    QTest::addColumn<QString>("steps");
    // Then: whether playback is still on, the position, the recorded presses (which the strips
    // show), the strips that show the frame on screen at once, the panel's colour on screen, the
    // control with the focus, and whether the timer reported "EventList Error.".
    QTest::addColumn<bool>("playing");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("recorded");
    QTest::addColumn<QList<int>>("framed");
    QTest::addColumn<char16_t>("panel");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("reported");

    QTest::addRow("no events: playing")
        << "start" << true << 0 << "" << QList<int>{} << u'-' << "Play Events" << false;
    QTest::addRow("no events: the first tick stops")
        << "start tick" << false << 0 << "" << QList<int>{} << u'-' << "Play Events" << false;

    // The frame leaves the selected strip for the first at once; each tick frames the event it
    // replays until the list is next painted, and the one after the last stops.
    QTest::addRow("each in turn: playing") << "GRY strip2 start" << true << 0 << "GRY"
                                           << QList<int>{0} << u'Y' << "Play Events" << false;
    QTest::addRow("each in turn: 1 tick") << "GRY strip2 start tick" << true << 1 << "GRY"
                                          << QList<int>{0} << u'G' << "Play Events" << false;
    QTest::addRow("each in turn: 2 ticks") << "GRY strip2 start tick tick" << true << 2 << "GRY"
                                           << QList<int>{1} << u'R' << "Play Events" << false;
    QTest::addRow("each in turn: 3 ticks")
        << "GRY strip2 start tick tick tick" << true << 3 << "GRY" << QList<int>{2} << u'Y'
        << "Play Events" << false;
    QTest::addRow("each in turn: the 4th tick stops")
        << "GRY strip2 start tick tick tick tick" << false << 3 << "GRY" << QList<int>{2} << u'Y'
        << "Play Events" << false;

    // A press during playback is recorded and played in its turn.
    QTest::addRow("press during playback: played")
        << "G start tick R tick" << true << 2 << "GR" << QList<int>{1} << u'R' << "Red" << false;
    QTest::addRow("press during playback: then stops")
        << "G start tick R tick tick" << false << 2 << "GR" << QList<int>{1} << u'R' << "Red"
        << false;

    // Selecting a strip replays it; the next tick replays it again (over the colour of a press
    // in between), then playback goes on from there.
    QTest::addRow("selection during playback: replayed")
        << "GYRG start tick strip2" << true << 2 << "GYRG" << QList<int>{2} << u'R'
        << "Recorded events" << false;
    QTest::addRow("selection during playback: replayed again")
        << "GYRG start tick strip2 Y tick" << true << 3 << "GYRGY" << QList<int>{2} << u'R'
        << "Yellow" << false;
    QTest::addRow("selection during playback: goes on")
        << "GYRG start tick strip2 Y tick tick" << true << 4 << "GYRGY" << QList<int>{3} << u'G'
        << "Yellow" << false;

    // Clear Events leaves the position and the timer alone; the next tick finds nothing to play.
    QTest::addRow("clear during playback: still on")
        << "GYR start tick clear" << true << 1 << "" << QList<int>{} << u'G' << "Clear Events"
        << false;
    QTest::addRow("clear during playback: stops at the next tick")
        << "GYR start tick clear tick" << false << 1 << "" << QList<int>{} << u'G' << "Clear Events"
        << false;

    QTest::addRow("second Play Events: back to the first")
        << "GYR start tick tick start" << true << 0 << "GYR" << QList<int>{0} << u'Y'
        << "Play Events" << false;
    QTest::addRow("second Play Events: replays the first")
        << "GYR start tick tick start tick" << true << 1 << "GYR" << QList<int>{0} << u'G'
        << "Play Events" << false;

    // Deleting the only event during playback puts the position at -1; the tick reports it.
    QTest::addRow("position at -1: still on") << "Y start delete" << true << -1 << ""
                                              << QList<int>{} << u'Y' << "Recorded events" << false;
    QTest::addRow("position at -1: the tick reports and stops")
        << "Y start delete tick" << false << -1 << "" << QList<int>{} << u'Y' << "Recorded events"
        << true;
}

void tst_Playback::playback()
{
    QFETCH(QString, steps);
    QFETCH(bool, playing);
    QFETCH(int, current);
    QFETCH(QString, recorded);
    QFETCH(QList<int>, framed);
    QFETCH(char16_t, panel);
    QFETCH(QString, focus);
    QFETCH(bool, reported);

    WindowFixture W;
    QVERIFY(W.act(steps));
    // What shows at this very moment, before anything else is painted.
    for (int I = 0; I < recorded.size(); ++I)
        QCOMPARE(W.screenStripPixel(I, 21, 0),
                 framed.contains(I) ? toQColor(clBlack)
                                    : WindowFixture::shownColourOf(recorded[I]));
    QCOMPARE(W.screenPixel(W.Form->PanelPaint, QPoint(38, 32)),
             WindowFixture::shownColourOf(panel));

    QCOMPARE(W.Form->TimerPlayBack->Enabled(), playing);
    QCOMPARE(W.Form->Current(), current);
    QCOMPARE(W.recordedColours(), recorded);
    QCOMPARE(W.stripColours(), recorded);
    QCOMPARE(WindowFixture::accessibleName(QApplication::focusWidget()), focus);
    if (reported) {
        QCOMPARE(W.Log.Messages, QStringList{"EventList Error."});
        QCOMPARE(W.Log.Senders, QList<TObject *>{W.Form->TimerPlayBack});
    } else {
        QCOMPARE(W.Log.Messages, QStringList());
    }
}

void tst_Playback::realTimerPacesPlayback()
{
    WindowFixture W;
    W.press("GRY");
    const int Period = 500; // one press replayed every half second
    QElapsedTimer Clock;
    Clock.start();
    W.pressPlay();
    // Four ticks a period apart: three replays and the one that stops. None comes early; the
    // first comes before a mark half a period past its time, and the last before one a period
    // past its time, which leaves the replays' own time to a busy machine.
    int AtFirstMark = -1, AtLastMark = -1;
    bool OnAtLastMark = true;
    const Mark First(Period * 3 / 2, [&] { AtFirstMark = W.Form->Current(); });
    const Mark Last(Period * 5, [&] {
        AtLastMark = W.Form->Current();
        OnAtLastMark = W.Form->TimerPlayBack->Enabled();
    });
    QTRY_COMPARE_WITH_TIMEOUT(W.Form->Current(), 1, 10000);
    const qint64 FirstTick = Clock.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(!W.Form->TimerPlayBack->Enabled(), 20000);
    const qint64 Stopped = Clock.elapsed();
    QVERIFY2(FirstTick >= Period - 5, qPrintable(QString::number(FirstTick)));
    QVERIFY2(Stopped >= 4 * Period - 10, qPrintable(QString::number(Stopped)));
    QTRY_VERIFY_WITH_TIMEOUT(Last.Came, 20000);
    QCOMPARE(AtFirstMark, 1);
    QCOMPARE(AtLastMark, 3);
    QVERIFY(!OnAtLastMark);
    QCOMPARE(W.Form->PanelPaint->Color(), clYellow);
    // It stays off: nothing more by a mark a period and a half later.
    const Mark After(Period * 3 / 2);
    QTRY_VERIFY_WITH_TIMEOUT(After.Came, 10000);
    QVERIFY(!W.Form->TimerPlayBack->Enabled());
    QCOMPARE(W.Form->Current(), 3);
}

void tst_Playback::errorBoxDoesNotPausePlayback()
{
    WindowFixture W;
    Application->OnException = TExceptionEvent(); // the real error boxes
    W.press("G");
    W.pressPlay();
    W.pressDelete();
    QCOMPARE(W.Form->Current(), -1);

    // From inside the first box's loop: playback goes on behind it, so its next tick fails and
    // brings a second box before a mark a period from now, which is after that tick is due.
    ErrorBoxes Boxes;
    bool SecondByTheMark = false;
    auto boxesShown = [] {
        const QWidgetList Tops = QApplication::topLevelWidgets();
        return std::count_if(Tops.cbegin(), Tops.cend(), [](QWidget *Top) {
            return qobject_cast<QMessageBox *>(Top) && Top->isVisible();
        });
    };
    Boxes.WhileShown = [&](int Box) {
        if (Box != 0)
            return;
        // The second box counts from when it shows, met or not yet.
        const Mark Period(500, [&] { // a tick every half second
            SecondByTheMark = Boxes.Messages.size() == 2 || boxesShown() == 2;
        });
        QTRY_VERIFY_WITH_TIMEOUT(Period.Came, 10000);
    };
    QTest::keyClick(W.Form->ListBoxShowEvents, Qt::Key_Delete);

    QVERIFY(SecondByTheMark);
    QCOMPARE(Boxes.Messages, (QStringList{"EventList Error.", "EventList Error."}));
    QVERIFY(!W.Form->TimerPlayBack->Enabled());
    QCOMPARE(W.Form->Current(), -1);
}

QTEST_MAIN(tst_Playback)
#include "tst_playback.moc"
