// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "WindowFixture.h"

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

} // namespace

class tst_Playback : public QObject
{
    Q_OBJECT

private slots:
    void timerSwitching();
    void playWithNoEvents();
    void playsEachEventInTurn();
    void pressDuringPlaybackIsPlayedToo();
    void selectionDuringPlayback();
    void clearDuringPlaybackStopsAtTheNextTick();
    void secondPlayRestartsFromTheFirst();
    void tickAtMinusOneReportsAndStops();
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

void tst_Playback::playWithNoEvents()
{
    WindowFixture W;
    W.pressPlay();
    QCOMPARE(W.Form->Current(), 0);
    QVERIFY(W.tick());
    QVERIFY(!W.Form->TimerPlayBack->Enabled());
    QCOMPARE(W.Form->Current(), 0);
    QCOMPARE(W.Form->PanelPaint->Color(), clBtnFace);
    QVERIFY(W.Log.Messages.isEmpty());
}

void tst_Playback::playsEachEventInTurn()
{
    WindowFixture W;
    W.press("GRY");
    W.clickStrip(2);
    W.settle();
    W.pressPlay();
    // The frame is on the first strip on screen at once, and gone from the selected one.
    QCOMPARE(W.Form->Current(), 0);
    QCOMPARE(W.screenStripPixel(0, 20, 0), toQColor(clBlack));
    QCOMPARE(W.screenStripPixel(2, 20, 0), toQColor(clYellow));
    QVERIFY(W.Form->TimerPlayBack->Enabled());

    const TColor Colours[] = {clLime, clRed, clYellow};
    for (int I = 0; I < 3; ++I) {
        QVERIFY(W.tick());
        QCOMPARE(W.Form->PanelPaint->Color(), Colours[I]);
        QCOMPARE(W.Form->Current(), I + 1);
        // The frame shows the event just replayed until the list is next painted.
        QCOMPARE(W.screenStripPixel(I, 20, 0), toQColor(clBlack));
        if (I > 0)
            QCOMPARE(W.screenStripPixel(I - 1, 20, 0), toQColor(Colours[I - 1]));
        QVERIFY(W.Form->TimerPlayBack->Enabled());
    }
    QVERIFY(W.tick());
    QVERIFY(!W.Form->TimerPlayBack->Enabled());
    QCOMPARE(W.Form->Current(), 3);
    QCOMPARE(W.Form->Recorder()->Count(), 3);
    QCOMPARE(W.Form->ListBoxShowEvents->Items.Count(), 3);
    QCOMPARE(QApplication::focusWidget(), W.Form->BtnPlayEvents);
    QVERIFY(W.Log.Messages.isEmpty());
}

void tst_Playback::pressDuringPlaybackIsPlayedToo()
{
    WindowFixture W;
    W.press("G");
    W.pressPlay();
    QVERIFY(W.tick());
    W.press("R");
    QCOMPARE(W.Form->Recorder()->Count(), 2);
    QVERIFY(W.tick());
    QCOMPARE(W.Form->PanelPaint->Color(), clRed);
    QVERIFY(W.tick());
    QVERIFY(!W.Form->TimerPlayBack->Enabled());
    QCOMPARE(W.Form->Current(), 2);
}

void tst_Playback::selectionDuringPlayback()
{
    WindowFixture W;
    W.press("GYRG");
    W.pressPlay();
    QVERIFY(W.tick());
    // Selecting strip 2 replays it; the next tick replays it again (over the colour of a press
    // in between), then playback goes on.
    W.clickStrip(2);
    QCOMPARE(W.Form->Current(), 2);
    QCOMPARE(W.Form->PanelPaint->Color(), clRed);
    W.press("Y");
    QVERIFY(W.tick());
    QCOMPARE(W.Form->PanelPaint->Color(), clRed);
    QVERIFY(W.tick());
    QCOMPARE(W.Form->PanelPaint->Color(), clLime);
    QCOMPARE(W.Form->Current(), 4);
}

void tst_Playback::clearDuringPlaybackStopsAtTheNextTick()
{
    WindowFixture W;
    W.press("GYR");
    W.pressPlay();
    QVERIFY(W.tick());
    QTest::mouseClick(W.Form->BtnClearEvents, Qt::LeftButton);
    QVERIFY(W.Form->TimerPlayBack->Enabled());
    QVERIFY(W.tick());
    QVERIFY(!W.Form->TimerPlayBack->Enabled());
    QCOMPARE(W.Form->Current(), 1);
    QCOMPARE(W.Form->PanelPaint->Color(), clLime);
    QVERIFY(W.Log.Messages.isEmpty());
}

void tst_Playback::secondPlayRestartsFromTheFirst()
{
    WindowFixture W;
    W.press("GYR");
    W.pressPlay();
    QVERIFY(W.tick());
    QVERIFY(W.tick());
    W.pressPlay();
    QCOMPARE(W.Form->Current(), 0);
    QVERIFY(W.tick());
    QCOMPARE(W.Form->PanelPaint->Color(), clLime);
    QCOMPARE(W.Form->Current(), 1);
}

void tst_Playback::tickAtMinusOneReportsAndStops()
{
    WindowFixture W;
    W.press("Y");
    W.pressPlay();
    W.pressDelete();
    QCOMPARE(W.Form->Current(), -1);
    QCOMPARE(W.Form->Recorder()->Count(), 0);
    QVERIFY(W.tick());
    QCOMPARE(W.Log.Messages, QStringList{"EventList Error."});
    QCOMPARE(W.Log.Senders, QList<TObject *>{W.Form->TimerPlayBack});
    QVERIFY(!W.Form->TimerPlayBack->Enabled());
    QCOMPARE(W.Form->Current(), -1);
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
