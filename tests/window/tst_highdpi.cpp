// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

// Run with QT_SCALE_FACTOR=2: the window doubles, and strips and frame stay crisp.
// These read fresh paints (grab()), not the screen: what is checked is how a paint draws at
// twice the pixels, and the offscreen platform hands back only the first logical-size corner of
// a scaled window's device pixels.
#include "WindowFixture.h"

#include <QTest>

class tst_HighDpi : public QObject
{
    Q_OBJECT

private slots:
    void windowDoubles();
    void stripsAndFrameStayCrisp();

private:
    TApplication App;
};

void tst_HighDpi::windowDoubles()
{
    WindowFixture W;
    QCOMPARE(W.Form->devicePixelRatio(), 2.0);
    // Laid out in the same logical pixels, drawn with twice as many device pixels.
    QCOMPARE(W.Form->size(), QSize(294, 207));
    QCOMPARE(W.Form->ListBoxShowEvents->geometry(), QRect(249, 0, 45, 154));
    const QImage Shot = W.Form->grab().toImage();
    QCOMPARE(Shot.size(), QSize(588, 414));
}

void tst_HighDpi::stripsAndFrameStayCrisp()
{
    WindowFixture W;
    W.press("GY");
    const QImage List = W.Form->ListBoxShowEvents->viewport()->grab().toImage();
    QCOMPARE(List.devicePixelRatio(), 2.0);
    const QColor Black = toQColor(clBlack), Lime = toQColor(clLime), Yellow = toQColor(clYellow);
    const int Middle = List.width() / 2;
    // Strip 0 (current) spans device rows 0-31: a frame two device pixels thick, no blur.
    for (int Y : {0, 1, 30, 31})
        QCOMPARE(List.pixelColor(Middle, Y), Black);
    for (int Y : {2, 16, 29})
        QCOMPARE(List.pixelColor(Middle, Y), Lime);
    QCOMPARE(List.pixelColor(0, 16), Black);
    QCOMPARE(List.pixelColor(1, 16), Black);
    QCOMPARE(List.pixelColor(2, 16), Lime);
    // Strip 1 starts 16 logical pixels down, with no frame.
    for (int Y : {32, 33, 48, 63})
        QCOMPARE(List.pixelColor(Middle, Y), Yellow);
}

QTEST_MAIN(tst_HighDpi)
#include "tst_highdpi.moc"
