// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

// What the screen shows, in device pixels, at the scale CTest starts this with (QT_SCALE_FACTOR 1
// to 3, fractions kept exact), read back from the X server it runs on: bevels, strips, the black
// frame and the focus mark land on whole device pixels, every line max(1, round(scale)) of them
// on every side.
#include "WindowFixture.h"

#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

struct Run
{
    QColor Colour;
    int Length;
};

QString describe(const QList<Run> &Runs)
{
    QStringList Parts;
    for (const Run &R : Runs)
        Parts << QStringLiteral("%1x%2").arg(R.Colour.name()).arg(R.Length);
    return Parts.join(u' ');
}

// Expected runs of colour along a line, told by the device pixel where each one ends.
class Line
{
public:
    explicit Line(int Start) : FAt(Start) {}
    Line &to(const QColor &Colour, int End)
    {
        if (End > FAt)
            Runs.append({Colour, End - FAt});
        FAt = std::max(FAt, End);
        return *this;
    }
    int at() const { return FAt; }
    QList<Run> Runs;

private:
    int FAt;
};

} // namespace

class tst_ScreenPixels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bevelRings_data();
    void bevelRings();
    void stripsButtAndFrameIsEven();
    void focusMarkIsEven();
    void frameFollowsDeleteAtTheEnd();

private:
    // The device pixel where a logical edge of the window lands.
    int dev(double Logical) const { return qRound(Logical * Scale); }
    // The device row or column in the middle of a logical pixel.
    int middle(int Logical) const { return int(std::floor((Logical + 0.5) * Scale)); }
    // The device width of every line: frame, bevel and focus mark.
    int lineWidth() const { return std::max(1, qRound(Scale)); }
    QImage screen(const WindowFixture &W) const;
    // Where the window reports its list to be, in its logical pixels; the list's top is the
    // window's, so a strip's logical row there is its row in the list.
    static QRect listPlace(const WindowFixture &W)
    {
        const QWidget *View = W.Form->ListBoxShowEvents->viewport();
        return QRect(View->mapTo(W.Form, QPoint(0, 0)), View->size());
    }
    QList<Run> runs(const QImage &Shot, QPoint From, QPoint Step, int End) const;
    // A panel from a to b (logical) with an outer lowered and an inner raised bevel.
    void twoBevels(Line &L, int A, int B) const;

    // The lines bevelRings scans.
    enum BevelLine { ThroughPaint, ThroughPanel2, DownPanel1, DownPaint };

    TApplication App;
    double Scale = 1;
    QColor Face, Light, Shadow, Black, White, Lime, Yellow, Red;
};

void tst_ScreenPixels::initTestCase()
{
    Face = toQColor(clBtnFace);
    Light = toQColor(clBtnHighlight);
    Shadow = toQColor(clBtnShadow);
    Black = toQColor(clBlack);
    White = toQColor(clWhite);
    Lime = toQColor(clLime);
    Yellow = toQColor(clYellow);
    Red = toQColor(clRed);
    QVERIFY(Face != Light && Face != Shadow && Light != Shadow);
    WindowFixture W;
    Scale = W.Form->devicePixelRatio();
    qInfo("device pixel ratio %g, lines %d device pixels wide", Scale, lineWidth());
}

QImage tst_ScreenPixels::screen(const WindowFixture &W) const
{
    // Paints only what is pending, as the loop would; then reads what the window last flushed
    // to the X server: nothing is painted afresh for the look.
    QCoreApplication::processEvents();
    return W.Form->screen()
        ->grabWindow(W.Form->winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QList<Run> tst_ScreenPixels::runs(const QImage &Shot, QPoint From, QPoint Step, int Count) const
{
    QList<Run> Result;
    QPoint At = From;
    for (int I = 0; I < Count; ++I, At += Step) {
        const QColor C = Shot.pixelColor(At);
        if (!Result.isEmpty() && Result.back().Colour == C)
            ++Result.back().Length;
        else
            Result.append({C, 1});
    }
    return Result;
}

void tst_ScreenPixels::twoBevels(Line &L, int A, int B) const
{
    const int K = lineWidth();
    L.to(Shadow, dev(A) + K).to(Light, dev(A) + 2 * K);
    L.to(Face, dev(B) - 2 * K).to(Shadow, dev(B) - K).to(Light, dev(B));
}

void tst_ScreenPixels::bevelRings_data()
{
    QTest::addColumn<int>("line");
    QTest::addRow("row through Panel3, Panel1 and PanelPaint") << int(ThroughPaint);
    QTest::addRow("row through Panel2") << int(ThroughPanel2);
    QTest::addRow("column through Panel1 and Panel2") << int(DownPanel1);
    QTest::addRow("column through PanelPaint") << int(DownPaint);
}

// Panels 1-3: an outer lowered bevel round an inner raised one; PanelPaint: one raised bevel.
// Every edge is where the window reports its panel to be.
void tst_ScreenPixels::bevelRings()
{
    QFETCH(int, line);
    WindowFixture W;
    QVERIFY(W.Exposed);
    W.press("R"); // PanelPaint red, so that its edges stand out from the face colour
    const QImage Shot = screen(W);
    auto placeOf = [&W](const QWidget *Widget) {
        return QRect(Widget->mapTo(W.Form, QPoint(0, 0)), Widget->size());
    };
    const QRect P1 = placeOf(W.Form->Panel1), P2 = placeOf(W.Form->Panel2),
                P3 = placeOf(W.Form->Panel3), Paint = placeOf(W.Form->PanelPaint),
                List = placeOf(W.Form->ListBoxShowEvents), Client = W.Form->rect();
    // Each edge as the logical pixel just past it.
    auto end = [](int Start, int Size) { return Start + Size; };
    const bool Across = line == ThroughPaint || line == ThroughPanel2;
    // A logical row or column that meets no button: between Green and Yellow through the
    // colour panel, above the buttons of Panel2, just left of the colour panel between Play
    // Events and Clear Events, and down the middle of the colour panel to Panel2's buttons.
    const QRect Green = placeOf(W.Form->BtnGreen), Yellow = placeOf(W.Form->BtnYellow),
                Play = placeOf(W.Form->BtnPlayEvents), Clear = placeOf(W.Form->BtnClearEvents);
    const int At = line == ThroughPaint ? (end(Green.top(), Green.height()) + Yellow.top()) / 2
        : line == ThroughPanel2         ? (P2.top() + Play.top()) / 2
        : line == DownPanel1            ? Paint.left() - 1
                                        : Paint.center().x();
    if (line == ThroughPaint)
        QVERIFY(At > Paint.top() && At < Paint.bottom());
    if (line == DownPanel1)
        QVERIFY(At >= end(Play.left(), Play.width()) && At < Clear.left());
    const int From = 0;
    const int To = line == ThroughPaint ? List.left()
        : line == ThroughPanel2         ? Client.width()
        : line == DownPanel1            ? Client.height()
                                        : Play.top();

    const int K = lineWidth();
    Line L(dev(From));
    auto paintPanel = [&](int A, int B) {
        L.to(Face, dev(A)).to(Light, dev(A) + K).to(Red, dev(B) - K).to(Shadow, dev(B));
    };
    if (line == ThroughPaint) {
        twoBevels(L, P3.left(), end(P3.left(), P3.width()));
        L.to(Shadow, dev(P1.left()) + K).to(Light, dev(P1.left()) + 2 * K);
        paintPanel(Paint.left(), end(Paint.left(), Paint.width()));
        const int Right = end(P1.left(), P1.width());
        L.to(Face, dev(Right) - 2 * K).to(Shadow, dev(Right) - K).to(Light, dev(Right));
    } else if (line == ThroughPanel2) {
        twoBevels(L, P2.left(), end(P2.left(), P2.width()));
    } else if (line == DownPanel1) {
        twoBevels(L, P1.top(), end(P1.top(), P1.height()));
        twoBevels(L, P2.top(), end(P2.top(), P2.height()));
    } else {
        const int Bottom = end(P1.top(), P1.height());
        L.to(Shadow, dev(P1.top()) + K).to(Light, dev(P1.top()) + 2 * K);
        paintPanel(Paint.top(), end(Paint.top(), Paint.height()));
        L.to(Face, dev(Bottom) - 2 * K).to(Shadow, dev(Bottom) - K).to(Light, dev(Bottom));
        L.to(Shadow, dev(P2.top()) + K).to(Light, dev(P2.top()) + 2 * K).to(Face, dev(To));
    }
    const int End = std::min(L.at(), Across ? Shot.width() : Shot.height());
    const QPoint Start = Across ? QPoint(dev(From), middle(At)) : QPoint(middle(At), dev(From));
    const QList<Run> Seen =
        runs(Shot, Start, Across ? QPoint(1, 0) : QPoint(0, 1), End - dev(From));
    QList<Run> Expected = Line(L).Runs;
    // The window's last device pixel may fall short of the last logical edge.
    if (L.at() > End)
        Expected.back().Length -= L.at() - End;
    QCOMPARE(describe(Seen), describe(Expected));
}

// Strips ItemHeight() logical pixels high, butting with no gap, no overlap and no blend; the
// current strip's frame equally thick on all four sides.
void tst_ScreenPixels::stripsButtAndFrameIsEven()
{
    WindowFixture W;
    QVERIFY(W.Exposed);
    W.press("GYR"); // the focus stays on Red: no focus mark in the list
    QCOMPARE(W.Form->Current(), 0);
    const QImage Shot = screen(W);
    const int K = lineWidth();
    const QRect Place = listPlace(W);
    const int Left = dev(Place.left()),
              Right = std::min(dev(Place.left() + Place.width()), Shot.width());
    const int H = W.Form->ListBoxShowEvents->ItemHeight();
    const QList<Run> Row = runs(Shot, QPoint(Left, middle(H / 2)), QPoint(1, 0), Right - Left);
    const QList<Run> Column = runs(Shot, QPoint((Left + Right) / 2, 0), QPoint(0, 1),
                                   std::min(dev(Place.height()), Shot.height()));
    qInfo("frame sides in device pixels: top %d, right %d, bottom %d, left %d",
          Column.value(0).Length, Row.back().Length, Column.value(2).Length, Row.front().Length);

    Line Down(0);
    Down.to(Black, dev(0) + K).to(Lime, dev(H) - K).to(Black, dev(H));
    Down.to(Yellow, dev(2 * H)).to(Red, dev(3 * H)).to(Face, dev(Place.height()));
    QCOMPARE(describe(Column), describe(Down.Runs));

    Line Across(Left);
    Across.to(Black, Left + K).to(Lime, Right - K).to(Black, Right);
    QCOMPARE(describe(Row), describe(Across.Runs));
    // The rows between frame and strip are strip colour edge to edge, no blend at the sides.
    for (int Y = dev(0) + K; Y < dev(H) - K; ++Y) {
        QCOMPARE(Shot.pixelColor(Left + K - 1, Y), Black);
        QCOMPARE(Shot.pixelColor(Left + K, Y), Lime);
        QCOMPARE(Shot.pixelColor(Right - K, Y), Black);
        QCOMPARE(Shot.pixelColor(Right - K - 1, Y), Lime);
    }
}

// The focus mark inverts squares of one line width, every other one, round the frame's ring.
void tst_ScreenPixels::focusMarkIsEven()
{
    WindowFixture W;
    QVERIFY(W.Exposed);
    QVERIFY(QTest::qWaitForWindowActive(W.Form));
    W.press("GYR");
    TListBox *List = W.Form->ListBoxShowEvents;
    W.clickStrip(1);
    QVERIFY(List->hasFocus());
    QCOMPARE(W.Form->Current(), 1);
    const QImage Shot = screen(W);
    const int K = lineWidth();
    const QRect Place = listPlace(W);
    const int Left = dev(Place.left()),
              Right = std::min(dev(Place.left() + Place.width()), Shot.width());
    const int H = W.Form->ListBoxShowEvents->ItemHeight();
    const int Top = dev(H), Bottom = dev(2 * H);

    // Along the top: inverted squares (white on the black frame) and black, K pixels each; the
    // last two fit what is left of the width.
    for (int Row = Top; Row < Top + K; ++Row) {
        const QList<Run> Along = runs(Shot, QPoint(Left, Row), QPoint(1, 0), Right - Left);
        QVERIFY2(Along.size() > 4, qPrintable(describe(Along)));
        for (int I = 0; I < Along.size(); ++I) {
            QCOMPARE(Along[I].Colour, I % 2 == 0 ? White : Black);
            if (I + 2 < Along.size())
                QCOMPARE(Along[I].Length, K);
        }
    }
    // Every side of the ring is black or white, and the strip starts right inside it.
    for (int Y = Top; Y < Bottom; ++Y) {
        const bool Edge = Y < Top + K || Y >= Bottom - K;
        for (int X = Left; X < Right; ++X) {
            const bool Ring = Edge || X < Left + K || X >= Right - K;
            const QColor C = Shot.pixelColor(X, Y);
            if (Ring)
                QVERIFY2(C == Black || C == White,
                         qPrintable(QStringLiteral("(%1, %2) is %3").arg(X).arg(Y).arg(C.name())));
            else
                QCOMPARE(C, Yellow);
        }
    }
    // Its sides are dotted, not solid: each one has both colours.
    for (int X : {Left, Right - 1}) {
        const QList<Run> Side = runs(Shot, QPoint(X, Top), QPoint(0, 1), Bottom - Top);
        QVERIFY2(Side.size() > 2, qPrintable(describe(Side)));
        for (int I = 1; I + 2 < Side.size(); ++I)
            QCOMPARE(Side[I].Length, K);
    }
}

// G, Y, R; the last strip selected; Delete: strip 1 is current and shows the frame and the
// focus mark without anything else repainting the list.
void tst_ScreenPixels::frameFollowsDeleteAtTheEnd()
{
    WindowFixture W;
    QVERIFY(W.Exposed);
    QVERIFY(QTest::qWaitForWindowActive(W.Form));
    W.press("GYR");
    TListBox *List = W.Form->ListBoxShowEvents;
    W.clickStrip(2);
    QVERIFY(List->hasFocus());
    QCOMPARE(W.Form->Current(), 2);
    QTest::keyClick(List, Qt::Key_Delete);
    QCOMPARE(W.Form->Current(), 1);
    QCOMPARE(List->Items.Count(), 2);

    const QImage Shot = screen(W);
    const int K = lineWidth();
    const QRect Place = listPlace(W);
    const int Left = dev(Place.left()),
              Right = std::min(dev(Place.left() + Place.width()), Shot.width());
    const int H = W.Form->ListBoxShowEvents->ItemHeight();
    const int X = (Left + Right) / 2;
    // Strip 0 unframed, strip 1 framed (its first dot inverted), no strip 2.
    QCOMPARE(Shot.pixelColor(X, dev(0)), Lime);
    QCOMPARE(Shot.pixelColor(X, dev(H) - 1), Lime);
    QCOMPARE(Shot.pixelColor(Left + K, dev(H)), Black);
    QCOMPARE(Shot.pixelColor(Left, dev(H)), White);
    QCOMPARE(Shot.pixelColor(X, dev(H) + K), Yellow);
    QCOMPARE(Shot.pixelColor(X, dev(2 * H) - K - 1), Yellow);
    QVERIFY(QList<QColor>({Black, White}).contains(Shot.pixelColor(X, dev(2 * H) - 1)));
    QCOMPARE(Shot.pixelColor(X, dev(2 * H)), Face);
    QCOMPARE(Shot.pixelColor(X, middle(2 * H + H / 2)), Face);
}

QTEST_MAIN(tst_ScreenPixels)
#include "tst_screenpixels.moc"
