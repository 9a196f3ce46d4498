// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "WindowFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

class TTickCounter : public TObject
{
public:
    void Tick(TObject *) { Ticks.push_back(Clock.elapsed()); }
    QElapsedTimer Clock;
    QList<qint64> Ticks;
};

QString accessibleName(QWidget *Widget)
{
    QAccessibleInterface *Interface = QAccessible::queryAccessibleInterface(Widget);
    return Interface ? Interface->text(QAccessible::Name) : QString();
}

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

void tst_Playback::timerSwitching()
{
    TTickCounter Counter;
    TTimer Timer(nullptr);
    Timer.SetEnabled(false);
    Timer.SetInterval(300);
    Timer.OnTimer = TNotifyEvent(&Counter, &TTickCounter::Tick);

    // Switched off before its period ends, it never calls its handler.
    Timer.SetEnabled(true);
    QTest::qWait(100);
    Timer.SetEnabled(false);
    QTest::qWait(400);
    QVERIFY(Counter.Ticks.isEmpty());

    // Switching on again when on moves nothing: the tick comes one period after the first switch.
    Counter.Clock.start();
    Timer.SetEnabled(true);
    QTest::qWait(150);
    Timer.SetEnabled(true);
    QTRY_COMPARE(Counter.Ticks.size(), 1);
    Timer.SetEnabled(false);
    QVERIFY2(Counter.Ticks[0] < 420, qPrintable(QString::number(Counter.Ticks[0])));
    QVERIFY(Counter.Ticks[0] >= 299);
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
    QCOMPARE(accessibleName(QApplication::focusWidget()), focus);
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
    QElapsedTimer Clock;
    Clock.start();
    W.pressPlay();
    QTRY_COMPARE_WITH_TIMEOUT(W.Form->Current(), 1, 2000);
    const qint64 First = Clock.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(!W.Form->TimerPlayBack->Enabled(), 4000);
    const qint64 Stopped = Clock.elapsed();
    // Four ticks about 500 ms apart: three replays and the one that stops.
    QVERIFY2(First >= 495 && First < 900, qPrintable(QString::number(First)));
    QVERIFY2(Stopped >= 1990 && Stopped < 3000, qPrintable(QString::number(Stopped)));
    QCOMPARE(W.Form->Current(), 3);
    QCOMPARE(W.Form->PanelPaint->Color(), clYellow);
    // It stays off.
    QTest::qWait(700);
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

    // From inside the boxes' own loops: wait for the second box (the failing tick behind the
    // first), note both, then close them, newest first. A second box that has not come within
    // a few ticks' time will not come: then close what is open, so that the test fails rather
    // than waits for ever.
    QStringList Texts;
    int MostOpen = 0;
    bool GaveUp = false;
    QElapsedTimer Waited;
    Waited.start();
    QTimer Watcher;
    Watcher.setInterval(20);
    connect(&Watcher, &QTimer::timeout, this, [&] {
        QList<QMessageBox *> Boxes;
        for (QWidget *Top : QApplication::topLevelWidgets())
            if (auto *Box = qobject_cast<QMessageBox *>(Top); Box && Box->isVisible())
                Boxes << Box;
        MostOpen = std::max(MostOpen, int(Boxes.size()));
        if (MostOpen < 2 && Waited.elapsed() > 3000)
            GaveUp = true;
        if ((MostOpen < 2 && !GaveUp) || Boxes.isEmpty())
            return;
        auto *Top = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!Top)
            return;
        Texts << Top->text();
        Top->button(QMessageBox::Ok)->click();
    });
    Watcher.start();
    QTest::keyClick(W.Form->ListBoxShowEvents, Qt::Key_Delete);
    Watcher.stop();

    QVERIFY2(!GaveUp, "no second error box within 3 s of the first");
    QCOMPARE(MostOpen, 2);
    QCOMPARE(Texts, (QStringList{"EventList Error.", "EventList Error."}));
    QVERIFY(!W.Form->TimerPlayBack->Enabled());
    QCOMPARE(W.Form->Current(), -1);
}

QTEST_MAIN(tst_Playback)
#include "tst_playback.moc"
