// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "WindowFixture.h"

#include "platform/core/Memory.h"

#include <QFile>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <thread>
#include <vector>

namespace {

// Refuses the N-th request for memory from now on, counted from 1; none for 0.
int RefuseAt = 0;
int Requests = 0;

bool refuseTheChosenOne()
{
    return ++Requests == RefuseAt;
}

void refuse(int Nth)
{
    RefuseAt = Nth;
    Requests = 0;
    RefuseAllocation = refuseTheChosenOne;
}

char colourOf(TColor Colour)
{
    return Colour == clLime ? 'G' : Colour == clYellow ? 'Y' : Colour == clRed ? 'R' : '-';
}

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

} // namespace

class tst_Faults : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { RefuseAllocation = nullptr; }
    void pressIsRecordedWholeOrNotAtAll_data();
    void pressIsRecordedWholeOrNotAtAll();
    void failedCreationEndsTheProgram_data();
    void failedCreationEndsTheProgram();
    void failingDrawIsReportedAfterThePaint();
    void loopGoesOnAfterAnEscape();
    void reserveKeptForWhatItCannotHelp_data();
    void reserveKeptForWhatItCannotHelp();
    void reserveSafeFromTwoThreadsAtOnce();

private:
    TApplication App;
};

void tst_Faults::pressIsRecordedWholeOrNotAtAll_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<int>("refused");
    // A press asks for memory five times: for room in the recorder and for the event, and for
    // the list's entry, its scroll range and its area to paint. Green records first, then
    // appends its strip; Yellow and Red append first. Whichever half fails, the other one is
    // taken back.
    for (const char *Colour : {"Green", "Yellow", "Red"})
        for (int Nth = 1; Nth <= 5; ++Nth)
            QTest::addRow("%s, no memory for request %d", Colour, Nth) << QString(Colour[0]) << Nth;
}

void tst_Faults::pressIsRecordedWholeOrNotAtAll()
{
    QFETCH(QString, colour);
    QFETCH(int, refused);
    WindowFixture W;
    TFrmHueloop *Form = W.Form;
    TListBox *List = Form->ListBoxShowEvents;
    const int Rows = List->viewport()->height() / List->ItemHeight();
    // More strips than fit, so that the scroll range is in play; the first three are in view.
    const QString Before = QString("GYR").repeated(Rows / 3 + 1);
    W.press(Before);
    const int RangeBefore = List->verticalScrollBar()->maximum();
    QVERIFY(RangeBefore > 0);

    refuse(refused);
    W.press(colour);
    RefuseAllocation = nullptr;

    QCOMPARE(W.Log.Messages, QStringList{"Out of memory."});
    QCOMPARE(colourOf(Form->PanelPaint->Color()), colour[0].toLatin1());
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
        QCOMPARE(colourOf(Form->PanelPaint->Color()), Before[Row].toLatin1());
        const QColor Shown = W.stripPixel(Row, 10);
        QCOMPARE(colourOf(TColor(Shown.red() | Shown.green() << 8 | Shown.blue() << 16)),
                 Before[Row].toLatin1());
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
    refuse(0);
    auto *Form = createForm<TFrmHueloop>();
    RefuseAllocation = nullptr;
    const int Made = Requests;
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
        refuse(refused);
        Program.CreateForm(Form);
        RefuseAllocation = nullptr;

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
    List.Items.Add(QString());
    List.Items.Add(QString());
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
    QVERIFY_THROWS_EXCEPTION(Exception, List.Repaint());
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

void tst_Faults::reserveKeptForWhatItCannotHelp_data()
{
    QTest::addColumn<int>("kind");
    QTest::addRow("a request of 64 TiB without exceptions") << 0;
    QTest::addRow("a vector of 64 TiB, its failure caught") << 1;
}

void tst_Faults::reserveKeptForWhatItCannotHelp()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("the address sanitizer's allocator ends the program on such a request itself");
#endif
    QFETCH(int, kind);
    constexpr std::size_t Huge = std::size_t(64) << 40;
    QVERIFY(MemoryReserve::take());
    if (kind == 0) {
        void *Block = operator new(Huge, std::nothrow);
        QCOMPARE(Block, nullptr);
    } else {
        std::vector<char> Room;
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, Room.reserve(Huge));
    }
    // The reserve could not have made that fit; it is still there for a failure it can help.
    QVERIFY(MemoryReserve::held());
}

namespace {

qint64 addressSpaceKiB()
{
    QFile Status("/proc/self/status");
    if (!Status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression VmSize(QStringLiteral("VmSize:\\s+(\\d+) kB"));
    return VmSize.match(QString::fromLatin1(Status.readAll())).captured(1).toLongLong();
}

} // namespace

void tst_Faults::reserveSafeFromTwoThreadsAtOnce()
{
    // The toolkit's threads may run out of memory while the window's does: let go and taken
    // back from two threads at once, the reserve ends up held once, not lost and not doubled.
    auto churn = [] {
        for (int I = 0; I < 2000; ++I) {
            MemoryReserve::release();
            MemoryReserve::take();
        }
    };
    // A thread's stack stays cached once it ends: one first, so that the next costs nothing.
    std::thread(churn).join();
    QVERIFY(MemoryReserve::take());
    const qint64 Before = addressSpaceKiB();
    std::thread Other(churn);
    churn();
    Other.join();
    QVERIFY(MemoryReserve::take());
    QVERIFY(MemoryReserve::held());
    // A piece lost or held twice is 256 KiB; the test's own bookkeeping is less.
    const qint64 After = addressSpaceKiB();
    QVERIFY2(qAbs(After - Before) < 256,
             qPrintable(QString("%1 KiB, then %2").arg(Before).arg(After)));
}

QTEST_MAIN(tst_Faults)
#include "tst_faults.moc"
