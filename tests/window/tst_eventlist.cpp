// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "WindowFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

namespace {

const QColor Lime = toQColor(clLime);
const QColor Yellow = toQColor(clYellow);
const QColor Red = toQColor(clRed);
const QColor Black = toQColor(clBlack);

// More strips than fit at any of the window heights below.
QString manyPresses()
{
    return QString("GYRRGYYRGGRYGRYYGRRGYGRRYGGYRYGRGYYRGR").repeated(2);
}

// The window heights the list is tried at besides its own: larger, and smaller than it was when
// the strips came in (it opens as small as it goes, so for that it is made larger first).
const int Smaller = 260;
const int Larger = 400;

Qt::Key keyOf(const QString &Name)
{
    return Name == u"Up"      ? Qt::Key_Up
        : Name == u"Down"     ? Qt::Key_Down
        : Name == u"PageUp"   ? Qt::Key_PageUp
        : Name == u"PageDown" ? Qt::Key_PageDown
        : Name == u"Home"     ? Qt::Key_Home
        : Name == u"End"      ? Qt::Key_End
                              : Qt::Key_unknown;
}

// What a strip says to whoever cannot tell its colour, worked out from the presses alone.
QString wordsFor(const QString &Presses, int Index, int Current)
{
    const QChar Letter = Presses[Index];
    const QString Colour = Letter == u'G' ? "Green" : Letter == u'Y' ? "Yellow" : "Red";
    return QString("%1, event %2 of %3").arg(Colour).arg(Index + 1).arg(Presses.size())
        + (Index == Current ? ", current" : "");
}

// Makes the window Height pixels high, as a user dragging its edge does; the list follows.
bool resizeWindow(WindowFixture &W, int Height)
{
    const int Before = W.Form->ListBoxShowEvents->viewport()->height();
    W.Form->resize(W.Form->width(), Height);
    QCoreApplication::processEvents();
    return W.Form->ListBoxShowEvents->viewport()->height() != Before;
}

// The strips of manyPresses() in a window Height pixels high (0 leaves its height), the list
// focused: made smaller after the strips came in, or larger.
bool manyStripsAt(WindowFixture &W, int Height)
{
    if (Height == Smaller && !resizeWindow(W, Larger))
        return false;
    W.press(manyPresses());
    if (Height != 0 && !resizeWindow(W, Height))
        return false;
    W.focusList();
    return true;
}

} // namespace

class tst_EventList : public QObject
{
    Q_OBJECT

private slots:
    void stripsAndFrame();
    void newStripShowsAtOnce();
    void stripsBeyondTheViewAreNotScrolledTo();
    void scrolledListShowsAndReplaysTheStripsInView();
    void entryWithoutBrushStaysUndrawn();
    void clickOnStripReplaysIt_data();
    void clickOnStripReplaysIt();
    void keyboardSelectionReplays();
    void keysBringTheSelectionIntoView_data();
    void keysBringTheSelectionIntoView();
    void pageKeysMoveByWhatIsInView_data();
    void pageKeysMoveByWhatIsInView();
    void focusMarkIsDrawnOverTheFrame();
    void deleteKey_data();
    void deleteKey();
    void deleteWithNoEventReports_data();
    void deleteWithNoEventReports();
    void selectionWithNothingSelectedReports();
    void clearLeavesNoStripOnScreen();
    void stepsThatReplayNothing_data();
    void stepsThatReplayNothing();
    void screenReaderReadsStrips();
    void everyStripsTooltipSaysItsWords();
    void controlsHaveNames();

private:
    // The colours, in order, that the list shows and that the recorder would replay.
    static QString recorded(WindowFixture &W);
    // How many of the first Count strips show the black frame on screen.
    static int framesOnScreen(WindowFixture &W, int Count);
    TApplication App;
};

QString tst_EventList::recorded(WindowFixture &W)
{
    const QString Recorded = W.recordedColours();
    return Recorded == W.stripColours() ? Recorded : Recorded + " but strips " + W.stripColours();
}

int tst_EventList::framesOnScreen(WindowFixture &W, int Count)
{
    // At an odd x the frame's top edge stays black even under the dotted focus mark.
    int Frames = 0;
    for (int I = 0; I < Count; ++I)
        Frames += W.stripPixel(I, 21, 0) == Black;
    return Frames;
}

void tst_EventList::stripsAndFrame()
{
    WindowFixture W;
    W.press("GYR");
    QCOMPARE(W.stripPixel(0), Lime);
    QCOMPARE(W.stripPixel(1), Yellow);
    QCOMPARE(W.stripPixel(2), Red);
    // The position is 0: the first strip has a one-pixel black frame, the others none.
    const int Right = W.Form->ListBoxShowEvents->viewport()->width() - 1;
    const int Bottom = W.Form->ListBoxShowEvents->ItemHeight() - 1;
    for (auto [X, Y] :
         {std::pair{0, 0}, {Right, 0}, {0, Bottom}, {Right, Bottom}, {20, 0}, {0, Bottom / 2}})
        QCOMPARE(W.stripPixel(0, X, Y), Black);
    QCOMPARE(W.stripPixel(0, 1, 1), Lime);
    QCOMPARE(W.stripPixel(1, 0, 0), Yellow);
    QCOMPARE(W.stripPixel(2, Right, Bottom), Red);
    // Below the last strip, the list's own colour.
    QCOMPARE(W.stripPixel(3), toQColor(clBtnFace));
}

void tst_EventList::newStripShowsAtOnce()
{
    WindowFixture W;
    W.press("G");
    QCOMPARE(W.screenStripPixel(0), Lime);
    W.press("Y");
    QCOMPARE(W.screenStripPixel(1), Yellow);
}

void tst_EventList::stripsBeyondTheViewAreNotScrolledTo()
{
    WindowFixture W;
    W.press("GGGGGGGGGGRR");
    QCOMPARE(W.Form->ListBoxShowEvents->TopIndex(), 0);
    QCOMPARE(W.stripPixel(8), Lime); // nine whole strips fit
    QTRY_VERIFY(W.Form->ListBoxShowEvents->verticalScrollBar()->isVisible());
}

void tst_EventList::scrolledListShowsAndReplaysTheStripsInView()
{
    WindowFixture W;
    const QString Presses = "GYRGYRGYRGYRGY"; // more than the nine that fit
    W.press(Presses);
    // End in the list selects the last strip and scrolls it into view.
    W.focusList();
    TListBox *List = W.Form->ListBoxShowEvents;
    QTest::keyClick(List, Qt::Key_End);
    const int Top = List->TopIndex();
    QVERIFY(Top > 0);
    for (int I = Top; I < Presses.size(); ++I)
        QCOMPARE(W.stripPixel(I, 10), WindowFixture::shownColourOf(Presses[I]));
    // A click lands on the strip shown under the pointer.
    W.clickStrip(Top + 1);
    QCOMPARE(W.Form->Current(), Top + 1);
    QCOMPARE(toQColor(W.Form->PanelPaint->Color()), WindowFixture::shownColourOf(Presses[Top + 1]));
    QCOMPARE(W.stripPixel(Top + 1, 21, 0), Black);
}

void tst_EventList::entryWithoutBrushStaysUndrawn()
{
    // No user makes such an entry; only the list's own Items can. One event played to its end
    // puts the position on the entry that follows.
    WindowFixture W;
    QVERIFY(W.act("G play"));
    QCOMPARE(W.Form->Current(), 1);
    W.Form->ListBoxShowEvents->Items.AddObject(QString(), nullptr);
    QCOMPARE(W.stripPixel(1, 0, 0), toQColor(clBtnFace));
    QCOMPARE(W.stripPixel(1), toQColor(clBtnFace));
    QVERIFY(W.Log.Messages.isEmpty());
}

void tst_EventList::clickOnStripReplaysIt_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("strip");
    QTest::addRow("first") << "YRG" << 0;
    QTest::addRow("middle") << "YRG" << 1;
    QTest::addRow("last") << "YRG" << 2;
    // Playback leaves the frame on the last strip it replayed.
    QTest::addRow("first, after a playback") << "YRG play" << 0;
    QTest::addRow("middle, after a playback") << "YRG play" << 1;
    QTest::addRow("last, after a playback") << "YRG play" << 2;
}

void tst_EventList::clickOnStripReplaysIt()
{
    QFETCH(QString, before);
    QFETCH(int, strip);
    WindowFixture W;
    QVERIFY(W.act(before));
    TListBox *List = W.Form->ListBoxShowEvents;
    W.clickStrip(strip);
    const QChar Letter = QString("YRG")[strip];
    const TColor Own = WindowFixture::colourOf(Letter);
    QCOMPARE(W.Form->Current(), strip);
    QCOMPARE(W.Form->PanelPaint->Color(), Own);
    QCOMPARE(recorded(W), "YRG"); // a replay records nothing
    QCOMPARE(QApplication::focusWidget(), List);
    // The frame moved, and only one is on screen; the selected strip shows its own colour, not
    // a highlight.
    QCOMPARE(W.stripPixel(strip, 21, 0), Black);
    QCOMPARE(framesOnScreen(W, 3), 1);
    QCOMPARE(W.stripPixel(strip), WindowFixture::shownColourOf(Letter));
    QCOMPARE(W.stripPixel((strip + 1) % 3, 21, 0),
             WindowFixture::shownColourOf(QString("YRG")[(strip + 1) % 3]));
    // Clicking the same strip again replays it again, after a press has painted over it.
    W.press(Letter == u'R' ? "G" : "R");
    W.clickStrip(strip);
    QCOMPARE(W.Form->PanelPaint->Color(), Own);
    QVERIFY(W.Log.Messages.isEmpty());
}

void tst_EventList::keyboardSelectionReplays()
{
    WindowFixture W;
    W.press("GYRG");
    W.focusList();
    TListBox *List = W.Form->ListBoxShowEvents;
    const struct
    {
        Qt::Key Key;
        int Current;
        TColor Colour;
    } Steps[] = {{Qt::Key_Down, 0, clLime},
                 {Qt::Key_Down, 1, clYellow},
                 {Qt::Key_End, 3, clLime},
                 {Qt::Key_Up, 2, clRed},
                 {Qt::Key_Home, 0, clLime}};
    for (const auto &Step : Steps) {
        QTest::keyClick(List, Step.Key);
        QCOMPARE(W.Form->Current(), Step.Current);
        QCOMPARE(W.Form->PanelPaint->Color(), Step.Colour);
        QCOMPARE(W.stripPixel(Step.Current, 21, 0), Black);
    }
    // A key that does not move the selection replays nothing: the panel keeps a press's colour.
    W.press("R");
    W.focusList();
    QTest::keyClick(List, Qt::Key_Up);
    QCOMPARE(W.Form->PanelPaint->Color(), clRed);
    QCOMPARE(W.Form->Current(), 0);
    QCOMPARE(recorded(W), "GYRGR");
}

void tst_EventList::keysBringTheSelectionIntoView_data()
{
    QTest::addColumn<int>("height"); // of the window, once the strips are in; 0 leaves it
    QTest::addColumn<QString>("keys");
    const QString Ups = QString(" Up").repeated(12);
    const QString Downs = QString(" Down").repeated(12);
    QTest::addRow("Up past the top") << 0 << "End" + Ups;
    QTest::addRow("Down past the bottom") << 0 << "Home" + Downs;
    QTest::addRow("PageUp past the top") << 0 << "End PageUp PageUp PageUp";
    QTest::addRow("PageDown past the bottom") << 0 << "Home PageDown PageDown PageDown";
    QTest::addRow("End and Home, window made smaller") << Smaller << "End Home End";
    QTest::addRow("End and Home, window made larger") << Larger << "End Home End";
    QTest::addRow("Up past the top, window made smaller") << Smaller << "End" + Ups;
    QTest::addRow("PageDown past the bottom, window made smaller")
        << Smaller << "Home PageDown PageDown PageDown";
}

void tst_EventList::keysBringTheSelectionIntoView()
{
    const QString ManyPresses = manyPresses();
    QFETCH(int, height);
    QFETCH(QString, keys);
    WindowFixture W;
    QVERIFY(manyStripsAt(W, height));
    TListBox *List = W.Form->ListBoxShowEvents;
    for (const QString &Name : keys.split(u' ')) {
        QTest::keyClick(List, keyOf(Name));
        const int Selected = W.Form->Current();
        if (Name == u"Home")
            QCOMPARE(Selected, 0);
        if (Name == u"End")
            QCOMPARE(Selected, ManyPresses.size() - 1);
        QVERIFY2(W.stripWhollyInView(Selected),
                 qPrintable(QString("%1 selected strip %2, out of view (top %3)")
                                .arg(Name)
                                .arg(Selected)
                                .arg(List->TopIndex())));
        // A user sees it framed, in its colour, and the panel replaying it.
        QCOMPARE(W.stripPixel(Selected, 21, 0), Black);
        QCOMPARE(W.stripPixel(Selected), WindowFixture::shownColourOf(ManyPresses[Selected]));
        QCOMPARE(W.Form->PanelPaint->Color(), WindowFixture::colourOf(ManyPresses[Selected]));
    }
    QVERIFY(W.Log.Messages.isEmpty());
}

void tst_EventList::pageKeysMoveByWhatIsInView_data()
{
    QTest::addColumn<int>("height"); // of the window, once the strips are in; 0 leaves it
    QTest::addRow("as the window opens") << 0;
    QTest::addRow("window made smaller") << Smaller;
    QTest::addRow("window made larger") << Larger;
}

// A page is what the view shows: from the strip at the top of the view, PageDown selects the one
// at its bottom, and from there the next PageDown moves as far again and brings that page into
// view; PageUp goes the same way back.
void tst_EventList::pageKeysMoveByWhatIsInView()
{
    const QString ManyPresses = manyPresses();
    QFETCH(int, height);
    WindowFixture W;
    QVERIFY(manyStripsAt(W, height));
    TListBox *List = W.Form->ListBoxShowEvents;
    auto pressKey = [&](Qt::Key Key) {
        QTest::keyClick(List, Key);
        return W.Form->Current();
    };
    QCOMPARE(pressKey(Qt::Key_Home), 0);
    const int Bottom = W.lastStripInView();
    const int Page = Bottom - W.firstStripInView();
    QVERIFY(Page >= 2);
    QVERIFY(3 * Page < int(ManyPresses.size())); // room for the pages below

    QCOMPARE(pressKey(Qt::Key_PageDown), Bottom);
    QCOMPARE(W.firstStripInView(), 0); // already in view: nothing scrolls
    QCOMPARE(pressKey(Qt::Key_PageDown), Bottom + Page);
    QCOMPARE(W.lastStripInView(), Bottom + Page);
    QCOMPARE(W.firstStripInView(), Bottom);
    QCOMPARE(pressKey(Qt::Key_PageUp), Bottom);
    QCOMPARE(W.firstStripInView(), Bottom);
    QCOMPARE(pressKey(Qt::Key_PageUp), 0);
    QCOMPARE(W.firstStripInView(), 0);
    // Each one replayed the strip it reached.
    QCOMPARE(W.Form->PanelPaint->Color(), WindowFixture::colourOf(ManyPresses[0]));
    // At the ends a page goes no further than the end.
    QCOMPARE(pressKey(Qt::Key_PageUp), 0);
    pressKey(Qt::Key_End);
    QCOMPARE(pressKey(Qt::Key_PageDown), ManyPresses.size() - 1);
    QCOMPARE(pressKey(Qt::Key_PageUp), ManyPresses.size() - 1 - Page);
    QCOMPARE(W.recordedColours(), ManyPresses); // moving replays, and records nothing
    QVERIFY(W.Log.Messages.isEmpty());
}

void tst_EventList::focusMarkIsDrawnOverTheFrame()
{
    WindowFixture W;
    W.press("GYR");
    W.clickStrip(1);
    // Every other pixel of the black frame is inverted by the dotted focus mark.
    QCOMPARE(W.stripPixel(1, 0, 0), QColor(Qt::white));
    QCOMPARE(W.stripPixel(1, 1, 0), Black);
    QCOMPARE(W.stripPixel(1, 2, 0), QColor(Qt::white));
    // With the focus moved on by Tab, the frame is whole again.
    QTest::keyClick(W.Form->ListBoxShowEvents, Qt::Key_Tab);
    QVERIFY(!W.Form->ListBoxShowEvents->hasFocus());
    QCOMPARE(W.stripPixel(1, 0, 0), Black);
    QCOMPARE(W.stripPixel(1, 2, 0), Black);
}

void tst_EventList::deleteKey_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("currentAfter");
    QTest::addRow("in the middle") << "GYR strip1"
                                   << "GR" << 1;
    QTest::addRow("the first") << "GYR strip0"
                               << "YR" << 0;
    QTest::addRow("at the end") << "GYR strip2"
                                << "GY" << 1;
    QTest::addRow("the only one") << "Y strip0"
                                  << "" << -1;
}

void tst_EventList::deleteKey()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, currentAfter);
    WindowFixture W;
    QVERIFY(W.act(before));
    W.pressDelete();
    QCOMPARE(recorded(W), after);
    QCOMPARE(W.Form->Current(), currentAfter);
    QVERIFY(W.Log.Messages.isEmpty());
    // On screen the strips below moved up, and the row freed at the bottom shows the list's
    // own colour.
    for (int I = 0; I < after.size(); ++I)
        QCOMPARE(W.stripPixel(I), WindowFixture::shownColourOf(after[I]));
    QCOMPARE(W.stripPixel(int(after.size())), toQColor(clBtnFace));
    QCOMPARE(W.stripPixel(int(after.size()), 0, W.Form->ListBoxShowEvents->ItemHeight() - 1),
             toQColor(clBtnFace));
    // The event that moved into the position's place is framed when the list next paints it.
    if (currentAfter >= 0 && currentAfter < after.size()) {
        QCOMPARE(W.nextPaintStripPixel(currentAfter, 21, 0), Black);
        QCOMPARE(W.nextPaintStripPixel(currentAfter),
                 WindowFixture::shownColourOf(after[currentAfter]));
    }
}

void tst_EventList::deleteWithNoEventReports_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("current");
    QTest::addRow("the only one deleted") << "Y strip0 delete" << -1;
    QTest::addRow("current at -1") << "Y strip0 delete GYR" << -1;
    QTest::addRow("current at count") << "GYR play" << 3;
    QTest::addRow("empty list") << "" << 0;
    QTest::addRow("after Clear Events") << "GYR strip1 clear" << 1;
}

void tst_EventList::deleteWithNoEventReports()
{
    QFETCH(QString, steps);
    QFETCH(int, current);
    WindowFixture W;
    QVERIFY(W.act(steps));
    QCOMPARE(W.Form->Current(), current);
    QVERIFY(W.Log.Messages.isEmpty());
    const QString Before = recorded(W);
    W.pressDelete();
    QCOMPARE(W.Log.Messages, QStringList{"EventList Error."});
    QCOMPARE(W.Log.Senders, QList<TObject *>{W.Form->ListBoxShowEvents});
    QCOMPARE(recorded(W), Before);
    QCOMPARE(W.Form->Current(), current);
}

void tst_EventList::selectionWithNothingSelectedReports()
{
    WindowFixture W;
    W.press("GY");
    QCOMPARE(W.Form->ListBoxShowEvents->ItemIndex(), -1);
    TListBox *List = W.Form->ListBoxShowEvents;
    dispatchNotification(List, [List] { List->OnClick(List); });
    QCOMPARE(W.Form->Current(), -1);
    QCOMPARE(W.Log.Messages, QStringList{"EventList Error."});
    QCOMPARE(recorded(W), "GY");
}

// After Clear Events no old strip, nor its frame, is left on screen, and the next press recorded
// at the position kept is framed.
void tst_EventList::clearLeavesNoStripOnScreen()
{
    WindowFixture W;
    QVERIFY(W.act("GYRG strip3 clear"));
    for (int I = 0; I < 4; ++I) {
        QCOMPARE(W.stripPixel(I), toQColor(clBtnFace));
        QCOMPARE(W.stripPixel(I, 21, 0), toQColor(clBtnFace));
    }
    W.press("RRRR");
    for (int I = 0; I < 3; ++I)
        QCOMPARE(W.stripPixel(I, 20, 0), Red);
    QCOMPARE(W.stripPixel(3, 20, 0), Black);
}

// What replays nothing and leaves the position where it was: the position, the selection, the
// panel and the reports after each run of steps.
void tst_EventList::stepsThatReplayNothing_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("recorded");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QChar>("panel");
    QTest::addRow("a click below the strips") << "GGGGGGG play clear GY below"
                                              << "GY" << 7 << -1 << QChar(u'Y');
    // Strip 1 selected, the position moved on past it by a playback: a click notification
    // would set the position back to the selection and replay yellow.
    QTest::addRow("a press appends a strip") << "GYR strip1 play G"
                                             << "GYRG" << 3 << 1 << QChar(u'G');
    QTest::addRow("Delete removes the last strip") << "GYR strip1 play G delete"
                                                   << "GYR" << 2 << 1 << QChar(u'G');
    QTest::addRow("Clear Events removes the selected strip") << "GYR strip1 play G delete clear"
                                                             << "" << 2 << -1 << QChar(u'G');
    QTest::addRow("Clear Events keeps the position") << "GYRG strip3 clear"
                                                     << "" << 3 << -1 << QChar(u'G');
    QTest::addRow("presses after Clear Events") << "GYRG strip3 clear RRRR"
                                                << "RRRR" << 3 << -1 << QChar(u'R');
}

void tst_EventList::stepsThatReplayNothing()
{
    QFETCH(QString, steps);
    QFETCH(QString, recorded);
    QFETCH(int, current);
    QFETCH(int, selected);
    QFETCH(QChar, panel);
    WindowFixture W;
    QVERIFY(W.act(steps));
    QCOMPARE(tst_EventList::recorded(W), recorded);
    QCOMPARE(W.Form->Current(), current);
    QCOMPARE(W.Form->ListBoxShowEvents->ItemIndex(), selected);
    QCOMPARE(W.Form->PanelPaint->Color(), WindowFixture::colourOf(panel));
    QVERIFY(W.Log.Messages.isEmpty());
}

void tst_EventList::screenReaderReadsStrips()
{
    WindowFixture W;
    W.press("GYR");
    TListBox *List = W.Form->ListBoxShowEvents;
    QAccessibleInterface *Reader = QAccessible::queryAccessibleInterface(List);
    QVERIFY(Reader);
    QCOMPARE(Reader->role(), QAccessible::List);
    QCOMPARE(Reader->childCount(), 3);
    auto nameOf = [Reader](int I) { return Reader->child(I)->text(QAccessible::Name); };
    QCOMPARE(nameOf(0), "Green, event 1 of 3, current");
    QCOMPARE(nameOf(1), "Yellow, event 2 of 3");
    QCOMPARE(Reader->child(2)->role(), QAccessible::ListItem);
    QCOMPARE(Reader->indexOfChild(Reader->child(2)), 2);

    W.clickStrip(1);
    QCOMPARE(nameOf(1), "Yellow, event 2 of 3, current");
    QVERIFY(Reader->child(1)->state().selected);
    QVERIFY(!Reader->child(0)->state().selected);
    const QRect Strip = Reader->child(1)->rect();
    QCOMPARE(Reader->childAt(Strip.center().x(), Strip.center().y()), Reader->child(1));

    // After a deletion the entries are read afresh.
    QTest::keyClick(List, Qt::Key_Delete);
    QCOMPARE(Reader->childCount(), 2);
    QCOMPARE(nameOf(1), "Red, event 2 of 2, current");

    // A strip's tooltip says the same, for whoever cannot tell its colour.
    W.hoverStrip(0);
    QCOMPARE(QToolTip::text(), "Green, event 1 of 2");
}

// Every strip's tooltip says that strip's words, wherever the list is scrolled to.
void tst_EventList::everyStripsTooltipSaysItsWords()
{
    const QString ManyPresses = manyPresses();
    WindowFixture W;
    W.press(ManyPresses);
    W.focusList();
    TListBox *List = W.Form->ListBoxShowEvents;
    for (Qt::Key Key : {Qt::Key_End, Qt::Key_Home}) {
        QTest::keyClick(List, Key);
        const int Current = W.Form->Current();
        QVERIFY(W.lastStripInView() > W.firstStripInView());
        for (int I = W.firstStripInView(); I <= W.lastStripInView(); ++I) {
            W.hoverStrip(I);
            QCOMPARE(QToolTip::text(), wordsFor(ManyPresses, I, Current));
        }
    }
    QToolTip::hideText();
}

void tst_EventList::controlsHaveNames()
{
    WindowFixture W;
    const auto nameOf = &WindowFixture::accessibleName;
    QCOMPARE(nameOf(W.Form->BtnGreen), "Green");
    QCOMPARE(nameOf(W.Form->BtnPlayEvents), "Play Events");
    QCOMPARE(nameOf(W.Form->BtnClearEvents), "Clear Events");
    QCOMPARE(nameOf(W.Form->ListBoxShowEvents), "Recorded events");
    QCOMPARE(nameOf(W.Form->PanelPaint), "Colour");
    QAccessibleInterface *Panel = QAccessible::queryAccessibleInterface(W.Form->PanelPaint);
    QCOMPARE(Panel->text(QAccessible::Value), "Button face");
    W.press("GY");
    QCOMPARE(Panel->text(QAccessible::Value), "Yellow");
    W.clickStrip(0); // a replay
    QCOMPARE(Panel->text(QAccessible::Value), "Green");
}

QTEST_MAIN(tst_EventList)
#include "tst_eventlist.moc"
