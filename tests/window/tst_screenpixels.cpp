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
    QList<Run> runs(const QImage &Shot, QPoint From, QPoint Step, int End) const;
    // A panel from a to b (logical) with an outer lowered and an inner raised bevel.
    void twoBevels(Line &L, int A, int B) const;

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
    QTest::addColumn<bool>("Across"); // a row if true, else a column
    QTest::addColumn<int>("At"); // logical row or column
    QTest::addColumn<int>("From"); // logical range scanned
    QTest::addColumn<int>("To");
    QTest::addRow("row through Panel3, Panel1 and PanelPaint") << true << 54 << 0 << 249;
    QTest::addRow("row through Panel2") << true << 160 << 0 << 294;
    QTest::addRow("column through Panel1 and Panel2") << false << 140 << 0 << 207;
    QTest::addRow("column through PanelPaint") << false << 179 << 0 << 166;
}

// Panels 1-3: an outer lowered bevel round an inner raised one; PanelPaint: one raised bevel.
void tst_ScreenPixels::bevelRings()
{
    QFETCH(bool, Across);
    QFETCH(int, At);
    QFETCH(int, From);
    QFETCH(int, To);
    WindowFixture W;
    QVERIFY(W.Exposed);
    W.press("R"); // PanelPaint red, so that its edges stand out from the face colour
    const QImage Shot = screen(W);

    const int K = lineWidth();
    Line L(dev(From));
    auto paintPanel = [&](int A, int B) {
        L.to(Face, dev(A)).to(Light, dev(A) + K).to(Red, dev(B) - K).to(Shadow, dev(B));
    };
    if (Across && At == 54) {
        twoBevels(L, 0, 109);
        L.to(Shadow, dev(109) + K).to(Light, dev(109) + 2 * K);
        paintPanel(141, 218);
        L.to(Face, dev(249) - 2 * K).to(Shadow, dev(249) - K).to(Light, dev(249));
    } else if (Across) {
        twoBevels(L, 0, 294);
    } else if (At == 140) {
        twoBevels(L, 0, 154);
        twoBevels(L, 154, 207);
    } else {
        L.to(Shadow, dev(0) + K).to(Light, dev(0) + 2 * K);
        paintPanel(44, 109);
        L.to(Face, dev(154) - 2 * K).to(Shadow, dev(154) - K).to(Light, dev(154));
        L.to(Shadow, dev(154) + K).to(Light, dev(154) + 2 * K).to(Face, dev(To));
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

// Strips 16 logical pixels high, butting with no gap, no overlap and no blend; the current
// strip's frame equally thick on all four sides.
void tst_ScreenPixels::stripsButtAndFrameIsEven()
{
    WindowFixture W;
    QVERIFY(W.Exposed);
    W.press("GYR"); // the focus stays on Red: no focus mark in the list
    QCOMPARE(W.Form->Current(), 0);
    const QImage Shot = screen(W);
    const int K = lineWidth();
    const int Left = dev(249), Right = std::min(dev(294), Shot.width());
    const QList<Run> Row = runs(Shot, QPoint(Left, middle(8)), QPoint(1, 0), Right - Left);
    const QList<Run> Column =
        runs(Shot, QPoint((Left + Right) / 2, 0), QPoint(0, 1), std::min(dev(154), Shot.height()));
    qInfo("frame sides in device pixels: top %d, right %d, bottom %d, left %d",
          Column.value(0).Length, Row.back().Length, Column.value(2).Length, Row.front().Length);

    Line Down(0);
    Down.to(Black, dev(0) + K).to(Lime, dev(16) - K).to(Black, dev(16));
    Down.to(Yellow, dev(32)).to(Red, dev(48)).to(Face, dev(154));
    QCOMPARE(describe(Column), describe(Down.Runs));

    Line Across(Left);
    Across.to(Black, Left + K).to(Lime, Right - K).to(Black, Right);
    QCOMPARE(describe(Row), describe(Across.Runs));
    // The rows between frame and strip are strip colour edge to edge, no blend at the sides.
    for (int Y = dev(0) + K; Y < dev(16) - K; ++Y) {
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
    const int Left = dev(249), Right = std::min(dev(294), Shot.width());
    const int Top = dev(16), Bottom = dev(32);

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
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, QPoint(20, 32 + 8));
    QVERIFY(List->hasFocus());
    QCOMPARE(W.Form->Current(), 2);
    QTest::keyClick(List, Qt::Key_Delete);
    QCOMPARE(W.Form->Current(), 1);
    QCOMPARE(List->Items.Count(), 2);

    const QImage Shot = screen(W);
    const int K = lineWidth();
    const int Left = dev(249), Right = std::min(dev(294), Shot.width());
    const int X = (Left + Right) / 2;
    // Strip 0 unframed, strip 1 framed (its first dot inverted), no strip 2.
    QCOMPARE(Shot.pixelColor(X, dev(0)), Lime);
    QCOMPARE(Shot.pixelColor(X, dev(16) - 1), Lime);
    QCOMPARE(Shot.pixelColor(Left + K, dev(16)), Black);
    QCOMPARE(Shot.pixelColor(Left, dev(16)), White);
    QCOMPARE(Shot.pixelColor(X, dev(16) + K), Yellow);
    QCOMPARE(Shot.pixelColor(X, dev(32) - K - 1), Yellow);
    QVERIFY(QList<QColor>({Black, White}).contains(Shot.pixelColor(X, dev(32) - 1)));
    QCOMPARE(Shot.pixelColor(X, dev(32)), Face);
    QCOMPARE(Shot.pixelColor(X, middle(40)), Face);
}

QTEST_MAIN(tst_ScreenPixels)
#include "tst_screenpixels.moc"
