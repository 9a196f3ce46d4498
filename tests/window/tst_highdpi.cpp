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
    // Laid out in the same logical pixels, drawn with twice as many device pixels: the window
    // opens at its design size, and the list shows nine whole strips, as it does at scale 1.
    QCOMPARE(W.Form->size(), QSize(294, 207));
    const TListBox *List = W.Form->ListBoxShowEvents;
    QCOMPARE(List->viewport()->height() / List->ItemHeight(), 9);
    const QImage Shot = W.Form->grab().toImage();
    QCOMPARE(Shot.size(), W.Form->size() * 2);
    QCOMPARE(List->viewport()->grab().toImage().size(), List->viewport()->size() * 2);
}

void tst_HighDpi::stripsAndFrameStayCrisp()
{
    WindowFixture W;
    W.press("GY");
    const QImage List = W.Form->ListBoxShowEvents->viewport()->grab().toImage();
    QCOMPARE(List.devicePixelRatio(), 2.0);
    const QColor Black = toQColor(clBlack), Lime = toQColor(clLime), Yellow = toQColor(clYellow);
    const int Middle = List.width() / 2;
    // A strip is ItemHeight() logical pixels high, twice as many device rows.
    const int Rows = 2 * W.Form->ListBoxShowEvents->ItemHeight();
    // Strip 0 (current): a frame two device pixels thick, no blur.
    for (int Y : {0, 1, Rows - 2, Rows - 1})
        QCOMPARE(List.pixelColor(Middle, Y), Black);
    for (int Y : {2, Rows / 2, Rows - 3})
        QCOMPARE(List.pixelColor(Middle, Y), Lime);
    QCOMPARE(List.pixelColor(0, Rows / 2), Black);
    QCOMPARE(List.pixelColor(1, Rows / 2), Black);
    QCOMPARE(List.pixelColor(2, Rows / 2), Lime);
    // Strip 1 starts right below it, with no frame.
    for (int Y : {Rows, Rows + 1, Rows + Rows / 2, 2 * Rows - 1})
        QCOMPARE(List.pixelColor(Middle, Y), Yellow);
}

QTEST_MAIN(tst_HighDpi)
#include "tst_highdpi.moc"
