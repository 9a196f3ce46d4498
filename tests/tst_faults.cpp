#include "WindowFixture.h"

#include "platform/Memory.h"

#include <QTest>

namespace {

// Refuses the N-th request for memory from now on, counted from 1; 0 refuses none.
int RefuseAt = 0;
int Requests = 0;

bool refuseTheChosenOne()
{
    return ++Requests == RefuseAt;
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
    void cleanup()
    {
        RefuseAllocation = nullptr;
        RefuseAt = Requests = 0;
    }
    void outOfMemoryWhileRecording_data();
    void outOfMemoryWhileRecording();
    void failingDrawIsReportedAfterThePaint();

private:
    TApplication App;
};

void tst_Faults::outOfMemoryWhileRecording_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<int>("refused");
    QTest::addColumn<int>("inRecorder");
    QTest::addColumn<int>("inList");
    // Green records first, then appends its strip; Yellow and Red append first.
    QTest::addRow("Green, no memory for the item") << "G" << 1 << 0 << 0;
    QTest::addRow("Green, the list refuses the entry") << "G" << 2 << 1 << 0;
    QTest::addRow("Yellow, the list refuses the entry") << "Y" << 1 << 0 << 0;
    QTest::addRow("Yellow, no memory for the item") << "Y" << 2 << 0 << 1;
    QTest::addRow("Red, the list refuses the entry") << "R" << 1 << 0 << 0;
    QTest::addRow("Red, no memory for the item") << "R" << 2 << 0 << 1;
}

void tst_Faults::outOfMemoryWhileRecording()
{
    QFETCH(QString, colour);
    QFETCH(int, refused);
    QFETCH(int, inRecorder);
    QFETCH(int, inList);
    WindowFixture W;
    TFrmHueloop *Form = W.Form;
    W.press("GYR");
    RefuseAt = refused;
    RefuseAllocation = refuseTheChosenOne;
    W.press(colour);
    RefuseAllocation = nullptr;

    QCOMPARE(W.Log.Messages, QStringList{"Out of memory."});
    QCOMPARE(Form->Recorder()->Count(), 3 + inRecorder);
    QCOMPARE(Form->ListBoxShowEvents->Items.Count(), 3 + inList);
    QVERIFY(Form->PanelPaint->Color() != clBtnFace);

    // The window goes on working: presses record, and every strip and key is handled or reported.
    W.press("G");
    QCOMPARE(Form->Recorder()->Count(), 4 + inRecorder);
    QCOMPARE(Form->ListBoxShowEvents->Items.Count(), 4 + inList);
    for (int Row = 0; Row < 6; ++Row)
        QTest::mouseClick(Form->ListBoxShowEvents->viewport(), Qt::LeftButton, {},
                          QPoint(20, Row * 16 + 8));
    for (int I = 0; I < 6; ++I)
        QTest::keyClick(Form->ListBoxShowEvents, Qt::Key_Delete);
    QTest::mouseClick(Form->BtnClearEvents, Qt::LeftButton);
    QCOMPARE(Form->Recorder()->Count(), 0);
    QCOMPARE(Form->ListBoxShowEvents->Items.Count(), 0);
    for (const QString &Message : std::as_const(W.Log.Messages))
        QVERIFY2(Message == "Out of memory." || Message == "EventList Error."
                     || Message.startsWith("List index out of bounds"),
                 qPrintable(Message));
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
    const int Draws = Drawer.Draws;
    List.Repaint();
    QVERIFY(Drawer.Draws > Draws);
    QTRY_VERIFY(Log.Messages.size() >= 2);
}

QTEST_MAIN(tst_Faults)
#include "tst_faults.moc"
