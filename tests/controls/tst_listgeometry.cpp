// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

// Where the list places its rows when their offsets from the view no longer fit in an int.
#include "platform/controls/Form.h"
#include "platform/controls/ListBox.h"

#include <QAccessible>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

namespace {

class TDrawLog : public TObject
{
public:
    void Draw(TWinControl *Control, int Index, const TRect &Rect, TOwnerDrawState)
    {
        auto *List = static_cast<TListBox *>(Control);
        List->Canvas->Brush.Color = Index % 2 ? clRed : clLime;
        List->Canvas->FillRect(Rect);
        Drawn << Index;
    }
    QList<int> Drawn;
};

enum Place { Above, InView, Below };

} // namespace

class tst_ListGeometry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { delete List; }
    void rowsFarFromTheView_data();
    void rowsFarFromTheView();
    void farRowsDrawNothingAtAnyScale_data();
    void farRowsDrawNothingAtAnyScale();

private:
    // 40,000 rows of 65,536 pixels: offsets from the view reach 2.6e9, past the int range.
    static constexpr int Height = 65536;
    static constexpr int Rows = 40000;
    TDrawLog Log;
    TListBox *List = nullptr;
};

void tst_ListGeometry::initTestCase()
{
    // The list alone, with no application object: what it would install, this test does.
    installAccessibleFactories();
    List = new TListBox(nullptr);
    List->resize(60, 100);
    List->SetItemHeight(Height);
    List->OnDrawItem = TDrawItemEvent(&Log, &TDrawLog::Draw);
    for (int I = 0; I < Rows; ++I)
        List->Items.AddObject(QString(), nullptr);
    List->show();
    List->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(List));
    List->setFocus();
    QVERIFY(List->hasFocus());
}

void tst_ListGeometry::rowsFarFromTheView_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("place");
    QTest::addRow("last row, view at the top") << 0 << Rows - 1 << int(Below);
    QTest::addRow("row 32768, where the offset's sign bit flips") << 0 << 32768 << int(Below);
    QTest::addRow("first row, view at the end") << Rows - 1 << 0 << int(Above);
    QTest::addRow("row 7230, the nearest whose offset overflows") << Rows - 1 << 7230 << int(Above);
    QTest::addRow("the row at the top of the view, far down")
        << Rows - 1 << Rows - 1 << int(InView);
    QTest::addRow("the row at the top of the view, halfway") << 20000 << 20000 << int(InView);
    QTest::addRow("the row below it") << 20000 << 20001 << int(Below);
}

void tst_ListGeometry::rowsFarFromTheView()
{
    QFETCH(int, top);
    QFETCH(int, entry);
    QFETCH(int, place);
    List->verticalScrollBar()->setValue(top);
    QCOMPARE(List->TopIndex(), top);
    const int ViewHeight = List->viewport()->height();

    const TRect R = List->ItemRect(entry);
    QVERIFY(R.Bottom >= R.Top);
    switch (place) {
    case Above:
        QVERIFY2(R.Bottom <= 0, qPrintable(QString::number(R.Bottom)));
        break;
    case Below:
        QVERIFY2(R.Top >= ViewHeight, qPrintable(QString::number(R.Top)));
        break;
    case InView:
        QCOMPARE(R.Top, 0);
        QCOMPARE(R.Bottom, Height);
        break;
    }
    QCOMPARE(List->ItemAtPos(QPoint(5, ViewHeight - 1)), top);

    // A screen reader is told the same: where the row is on screen and whether it shows.
    QAccessibleInterface *Row = QAccessible::queryAccessibleInterface(List)->child(entry);
    QVERIFY(Row);
    const QRect View(List->viewport()->mapToGlobal(QPoint(0, 0)), List->viewport()->size());
    QCOMPARE(Row->rect().intersects(View), place == InView);
    QCOMPARE(bool(Row->state().offscreen), place != InView);

    // Painting touches the row at the top alone, and the focus mark stays cheap and in phase:
    // the top left pixel is inverted, the one beside it not.
    List->SetItemIndex(entry);
    Log.Drawn.clear();
    List->RepaintNow();
    QCOMPARE(Log.Drawn, QList<int>{top});
    const QImage Shown = List->viewport()->grab().toImage();
    const QColor Fill = top % 2 ? QColor(Qt::red) : QColor(Qt::green);
    QCOMPARE(Shown.pixelColor(30, 50), Fill);
    if (place == InView) {
        QCOMPARE(Shown.pixelColor(0, 0) == Fill, false);
        QCOMPARE(Shown.pixelColor(1, 0), Fill);
    }

    // Marking far rows for painting marks nothing in view.
    Log.Drawn.clear();
    List->Items.AddObject(QString(), nullptr);
    List->PaintPendingNow();
    QVERIFY(Log.Drawn.isEmpty());
    List->Items.Delete(List->Items.Count() - 1);
}

void tst_ListGeometry::farRowsDrawNothingAtAnyScale_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    // The list places rows no farther than 2^29 pixels from the view; in device pixels that is
    // past the int range from a scale of 4.
    constexpr int Far = 1 << 29;
    for (const qreal Scale : {1.0, 1.25, 2.0, 4.0, 8.0}) {
        QTest::addRow("far below, scale %g", Scale) << Scale << Far << Far;
        QTest::addRow("reaching far below, scale %g", Scale) << Scale << Far - 16 << Far;
        QTest::addRow("far above, scale %g", Scale) << Scale << -Far << -Far;
    }
}

void tst_ListGeometry::farRowsDrawNothingAtAnyScale()
{
    QFETCH(qreal, scale);
    QFETCH(int, top);
    QFETCH(int, bottom);
    QImage Surface(QSize(60, 100) * scale, QImage::Format_RGB32);
    Surface.setDevicePixelRatio(scale);
    Surface.fill(Qt::white);
    {
        QPainter Painter(&Surface);
        TCanvas Canvas(&Painter);
        Canvas.Brush.Color = clRed;
        const TRect Row{0, top, 60, bottom};
        Canvas.FillRect(Row);
        Canvas.FrameRect(Row);
        Canvas.Frame3D(Row, 1, clRed, clRed);
        Canvas.DrawFocusRect(Row);
    }
    for (int Y = 0; Y < Surface.height(); Y += 7)
        for (int X = 0; X < Surface.width(); X += 7)
            QVERIFY2(Surface.pixelColor(X, Y) == Qt::white,
                     qPrintable(QString("drawn at %1, %2").arg(X).arg(Y)));
}

QTEST_MAIN(tst_ListGeometry)
#include "tst_listgeometry.moc"
