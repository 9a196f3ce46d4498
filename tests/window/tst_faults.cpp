// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "WindowFixture.h"

#include "tests/support/Refusal.h"

#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

class TFailingDraw : public TObject
{
public:
    void Draw(TWinControl *, int, const TRect &, TOwnerDrawState)
    {
        ++Draws;
        throw Exception("Cannot draw");
    }
    int Draws = 0;
};

// More strips than fit, so that the scroll range is in play; the first three are in view.
QString stripsBefore(const WindowFixture &W)
{
    TListBox *List = W.Form->ListBoxShowEvents;
    const int Rows = List->viewport()->height() / List->ItemHeight();
    return QString("GYR").repeated(Rows / 3 + 1);
}

// How many times a press of Colour asks for memory, after the strips above.
int requestsOfPress(const QString &Colour)
{
    WindowFixture W;
    W.press(stripsBefore(W));
    Refusal::refuse(0);
    W.press(Colour);
    Refusal::stop();
    return int(Refusal::Count.Requests);
}

} // namespace

class tst_Faults : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Refusal::stop(); }
    void pressIsRecordedWholeOrNotAtAll_data();
    void pressIsRecordedWholeOrNotAtAll();
    void failedCreationEndsTheProgram_data();
    void failedCreationEndsTheProgram();
    void failingDrawIsReportedAfterThePaint();
    void loopGoesOnAfterAnEscape();

private:
    TApplication App;
};

void tst_Faults::pressIsRecordedWholeOrNotAtAll_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<int>("refused");
    // Each request a press makes for memory, however many there are: for room in the recorder
    // and for the event, and for the list's entry, its scroll range and its area to paint.
    // Green records first, then appends its strip; Yellow and Red append first. Whichever half
    // fails, the other one is taken back.
    for (const char *Colour : {"Green", "Yellow", "Red"}) {
        const int Requests = requestsOfPress(QString(Colour[0]));
        QVERIFY(Requests > 0);
        for (int Nth = 1; Nth <= Requests; ++Nth)
            QTest::addRow("%s, no memory for request %d", Colour, Nth) << QString(Colour[0]) << Nth;
    }
}

void tst_Faults::pressIsRecordedWholeOrNotAtAll()
{
    QFETCH(QString, colour);
    QFETCH(int, refused);
    WindowFixture W;
    TFrmHueloop *Form = W.Form;
    TListBox *List = Form->ListBoxShowEvents;
    const QString Before = stripsBefore(W);
    W.press(Before);
    const int RangeBefore = List->verticalScrollBar()->maximum();
    QVERIFY(RangeBefore > 0);

    Refusal::refuse(refused);
    W.press(colour);
    Refusal::stop();

    QCOMPARE(W.Log.Messages, QStringList{"Out of memory."});
    QCOMPARE(WindowFixture::letterOf(Form->PanelPaint->Color()), colour[0]);
    QCOMPARE(W.recordedColours(), Before);
    QCOMPARE(W.stripColours(), Before);
    QCOMPARE(List->verticalScrollBar()->maximum(), RangeBefore);

    // The next press lands behind the others, in both, and each strip replays its own colour.
    W.press("G");
    QCOMPARE(W.recordedColours(), Before + "G");
    QCOMPARE(W.stripColours(), Before + "G");
    for (int Row = 0; Row < 3; ++Row) {
        W.clickStrip(Row);
        QCOMPARE(Form->Current(), Row);
        QCOMPARE(WindowFixture::letterOf(Form->PanelPaint->Color()), Before[Row]);
        const QColor Shown = W.stripPixel(Row, 10);
        QCOMPARE(
            WindowFixture::letterOf(TColor(Shown.red() | Shown.green() << 8 | Shown.blue() << 16)),
            Before[Row]);
    }
    // Delete removes the current press from both, with nothing left to report.
    QTest::keyClick(List, Qt::Key_Delete);
    QTest::keyClick(List, Qt::Key_Delete);
    QCOMPARE(W.recordedColours(), Before.left(2) + Before.mid(4) + "G");
    QCOMPARE(W.stripColours(), W.recordedColours());
    QCOMPARE(Form->Current(), 2);
    QCOMPARE(W.Log.Messages.size(), 1);
}

void tst_Faults::failedCreationEndsTheProgram_data()
{
    QTest::addColumn<int>("refused");
    // Each request of the window's creation refused in turn: the window's own, its controls',
    // and in its creation handler its recorder's and its three brushes'. A window made once,
    // nothing refused, tells how many there are.
    Refusal::refuse(0);
    auto *Form = createForm<TFrmHueloop>();
    Refusal::stop();
    const int Made = int(Refusal::Count.Requests);
    Form->Free();
    QVERIFY2(Made > 0, "the window's creation asked for no memory");
    for (int Nth = 1; Nth <= Made; ++Nth)
        QTest::addRow("no memory for request %d of %d", Nth, Made) << Nth;
}

void tst_Faults::failedCreationEndsTheProgram()
{
    QFETCH(int, refused);
    // A program's own application object, started afresh; the test's comes back afterwards.
    TApplication *const Saved = Application;
    bool LoopRan = false;
    {
        TApplication Program;
        ReportLog Log;
        TFrmHueloop *Form = nullptr;
        Refusal::refuse(refused);
        Program.CreateForm(Form);
        Refusal::stop();

        QCOMPARE(Log.Messages, QStringList{"Out of memory."});
        QCOMPARE(Form, nullptr);
        QCOMPARE(Program.MainForm(), nullptr);
        QCOMPARE(Program.ExitCode(), 1);
        // Run shows nothing and returns at once; should it start the loop, the timer ends it.
        QTimer Deadline;
        Deadline.setSingleShot(true);
        connect(&Deadline, &QTimer::timeout, &Deadline, [&LoopRan] {
            LoopRan = true;
            QCoreApplication::quit();
        });
        Deadline.start(2000);
        Program.Run();
        QCOMPARE(Program.ExitCode(), 1);
        const QWidgetList Windows = QApplication::topLevelWidgets();
        for (QWidget *Window : Windows)
            QVERIFY2(!Window->isVisible() && !qobject_cast<TFrmHueloop *>(Window),
                     qPrintable(Window->objectName()));
        QCOMPARE(Log.Messages.size(), 1);
    }
    Application = Saved;
    MemoryReserve::install(); // the program's application let it go on leaving
    QVERIFY(!LoopRan);
}

void tst_Faults::failingDrawIsReportedAfterThePaint()
{
    ReportLog Log;
    TFailingDraw Drawer;
    TListBox List(nullptr);
    List.resize(60, 60);
    List.OnDrawItem = TDrawItemEvent(&Drawer, &TFailingDraw::Draw);
    List.Items.AddObject(QString(), nullptr);
    List.Items.AddObject(QString(), nullptr);
    List.show();
    QVERIFY(QTest::qWaitForWindowExposed(&List));
    // One report per failed paint, made once the paint is over; painting goes on.
    QTRY_VERIFY(!Log.Messages.isEmpty());
    QCOMPARE(Log.Messages.first(), "Cannot draw.");
    QCOMPARE(Log.Senders.first(), &List);
    int Draws = Drawer.Draws;
    List.viewport()->update();
    QTRY_VERIFY(Log.Messages.size() >= 2);
    QVERIFY(Drawer.Draws > Draws);
    // A paint the program asks for at once fails where it asked, with the draw's failure.
    Draws = Drawer.Draws;
    const qsizetype Reports = Log.Messages.size();
    QVERIFY_THROWS_EXCEPTION(Exception, List.RepaintNow());
    QVERIFY(Drawer.Draws > Draws);
    QCoreApplication::processEvents();
    QCOMPARE(Log.Messages.size(), Reports);
}

void tst_Faults::loopGoesOnAfterAnEscape()
{
    // The program's own loop, started afresh; the test's application comes back afterwards.
    TApplication *const Saved = Application;
    bool Closed = false, TimedOut = false;
    {
        TApplication Program;
        ReportLog Log;
        TFrmHueloop *Form = nullptr;
        Program.CreateForm(Form);
        QVERIFY(Form);
        // What the toolkit's own code lets out, as a request refused inside it would.
        QTimer Escape, Close, Deadline;
        for (QTimer *Timer : {&Escape, &Close, &Deadline})
            Timer->setSingleShot(true);
        connect(&Escape, &QTimer::timeout, &Escape, [] { throw std::bad_alloc(); });
        connect(&Close, &QTimer::timeout, &Close, [&] {
            Closed = true;
            Form->close();
        });
        connect(&Deadline, &QTimer::timeout, &Deadline, [&] {
            TimedOut = true;
            QCoreApplication::quit();
        });
        Escape.start(0);
        Close.start(100);
        Deadline.start(5000);
        Program.Run();
        QCOMPARE(Log.Messages, QStringList{"Out of memory."});
        QCOMPARE(Program.ExitCode(), 0);
    }
    Application = Saved;
    MemoryReserve::install(); // the program's application let it go on leaving
    QVERIFY(Closed);
    QVERIFY(!TimedOut);
}

QTEST_MAIN(tst_Faults)
#include "tst_faults.moc"
