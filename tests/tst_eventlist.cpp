/*
 * Checks how the list of recorded events in the main window is drawn, selected, edited and read
 * out. Each test builds its own window, fills the list by pressing colour buttons given as letters
 * ("GYR"), and then acts on it by mouse, keys or direct calls. The outcome is read from the
 * strips' pixels, the panel's colour, FCurrent and the reports in W.Log. FCurrent and the list's
 * selection are separate: a click or a moving key copies the selection into FCurrent, while the
 * frame and the Delete key go by FCurrent alone. Strips are 16 pixels high, so a y of 24 falls in
 * strip 1.
 */
#include "WindowFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <QToolTip>

#include "platform/Dispatch.h"
#include <QTest>

namespace {

const QColor Lime = toQColor(clLime);
const QColor Yellow = toQColor(clYellow);
const QColor Red = toQColor(clRed);
const QColor Black = toQColor(clBlack);

// Any letter but G and Y counts as red, so pass only letters from a press string.
QColor colourOf(QChar C)
{
    return C == u'G' ? Lime : C == u'Y' ? Yellow : Red;
}

// Counts the paints a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *Widget) { Widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Paints;
        // Lets the event through, so the widget still paints itself.
        return false;
    }
    int Paints = 0;
};

} // namespace

class tst_EventList : public QObject
{
    Q_OBJECT

private slots:
    void stripsAndFrame();
    void newStripShowsAtOnce();
    void stripsBeyondTheViewAreNotScrolledTo();
    void entryWithoutBrushStaysUndrawn();
    void clickOnStripReplaysIt_data();
    void clickOnStripReplaysIt();
    void clickBelowTheStripsDoesNothing();
    void keyboardSelectionReplays();
    void focusMarkIsDrawnOverTheFrame();
    void programChangesCauseNoClick();
    void deleteKey_data();
    void deleteKey();
    void deleteWithNoEventReports_data();
    void deleteWithNoEventReports();
    void selectionWithNothingSelectedReports();
    void clearKeepsCurrent();
    void screenReaderReadsStrips();
    void controlsHaveNames();

private:
    // The colours, in order, that the list shows and that the recorder would replay.
    static QString recorded(WindowFixture &W);
    static void focusList(WindowFixture &W);
    TApplication App;
};

// Joins both strings if the recorder and the strips disagree, as in "GY but strips G". That equals
// no plain colour string, so the caller's comparison fails and shows both sides.
QString tst_EventList::recorded(WindowFixture &W)
{
    const QString Recorded = W.recordedColours();
    return Recorded == W.stripColours() ? Recorded : Recorded + " but strips " + W.stripColours();
}

// The Tab-key route: from the last colour button, Tab moves the focus to the list.
void tst_EventList::focusList(WindowFixture &W)
{
    W.Form->BtnRed->setFocus();
    QTest::keyClick(W.Form->BtnRed, Qt::Key_Tab);
    // On failure this leaves only the helper; the calling test is marked as failed but runs on.
    QCOMPARE(QApplication::focusWidget(), W.Form->ListBoxShowEvents);
}

void tst_EventList::stripsAndFrame()
{
    WindowFixture W;
    W.press("GYR");
    QCOMPARE(W.stripPixel(0), Lime);
    QCOMPARE(W.stripPixel(1), Yellow);
    QCOMPARE(W.stripPixel(2), Red);
    // FCurrent is 0: the first strip has a one-pixel black frame, the others none.
    const int Right = W.Form->ListBoxShowEvents->viewport()->width() - 1;
    // The four corners, then a point on the top edge and one on the left. Row 15 is the last of a
    // 16-pixel strip.
    for (auto [X, Y] : {std::pair{0, 0}, {Right, 0}, {0, 15}, {Right, 15}, {20, 0}, {0, 8}})
        QCOMPARE(W.stripPixel(0, X, Y), Black);
    // One pixel in from the corner the fill begins, so the frame is just one pixel thick.
    QCOMPARE(W.stripPixel(0, 1, 1), Lime);
    QCOMPARE(W.stripPixel(1, 0, 0), Yellow);
    QCOMPARE(W.stripPixel(2, Right, 15), Red);
    // Below the last strip, the list's own colour.
    QCOMPARE(W.stripPixel(3), toQColor(clBtnFace));
}

void tst_EventList::newStripShowsAtOnce()
{
    WindowFixture W;
    // Uses up the paints still due from opening the window, so that they are not counted below.
    QCoreApplication::processEvents();
    PaintCounter Counter(W.Form->ListBoxShowEvents->viewport());
    W.Form->BtnGreenClick(W.Form->BtnGreen);
    // No events are processed between the handler and this check, so the paint must have happened
    // inside the handler.
    QVERIFY(Counter.Paints >= 1);
}

void tst_EventList::stripsBeyondTheViewAreNotScrolledTo()
{
    WindowFixture W;
    // Strips 0 to 9 are green, 10 and 11 red. Were the list scrolled to its end, its ninth row
    // would hold strip 11 and be red.
    W.press("GGGGGGGGGGRR");
    QCOMPARE(W.Form->ListBoxShowEvents->TopIndex(), 0);
    QCOMPARE(W.stripPixel(8), Lime); // nine whole strips fit
    QTRY_VERIFY(W.Form->ListBoxShowEvents->verticalScrollBar()->isVisible());
}

void tst_EventList::entryWithoutBrushStaysUndrawn()
{
    WindowFixture W;
    W.press("G");
    // Added straight to the list, past the colour buttons, so the entry has no colour to be drawn
    // with.
    W.Form->ListBoxShowEvents->Items.Add(QString());
    W.Form->FCurrent = 1;
    W.Form->ListBoxShowEvents->Repaint();
    // The entry is current, so a frame would turn this corner black. The list's own colour here
    // means that neither frame nor fill was drawn.
    QCOMPARE(W.stripPixel(1, 0, 0), toQColor(clBtnFace));
    QCOMPARE(W.stripPixel(1), toQColor(clBtnFace));
}

void tst_EventList::clickOnStripReplaysIt_data()
{
    QTest::addColumn<int>("strip");
    QTest::addRow("first") << 0;
    QTest::addRow("middle") << 1;
    QTest::addRow("last") << 2;
}

void tst_EventList::clickOnStripReplaysIt()
{
    QFETCH(int, strip);
    WindowFixture W;
    W.press("YRG");
    TListBox *List = W.Form->ListBoxShowEvents;
    // Aims at the middle of the strip: for strip 2, y is 2 * 16 + 8 = 40.
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, QPoint(20, strip * 16 + 8));
    QCOMPARE(W.Form->FCurrent, strip);
    QCOMPARE(W.Form->PanelPaint->Color(),
             QString("YRG")[strip] == u'Y'       ? clYellow
                 : QString("YRG")[strip] == u'R' ? clRed
                                                 : clLime);
    QCOMPARE(recorded(W), "YRG"); // a replay records nothing
    QCOMPARE(QApplication::focusWidget(), List);
    // The frame moved; the selected strip shows its own colour, not a highlight.
    QCOMPARE(W.stripPixel(strip, 21, 0), Black);
    QCOMPARE(W.stripPixel(strip), colourOf(QString("YRG")[strip]));
    // The next strip, wrapping from 2 to 0, shows its own colour on its top edge, so it has no
    // frame.
    QCOMPARE(W.stripPixel((strip + 1) % 3, 20, 0), colourOf(QString("YRG")[(strip + 1) % 3]));
    // Clicking the same strip again replays it again.
    W.Form->PanelPaint->SetColor(clBtnFace);
    // The panel was reset because it already held this strip's colour; otherwise a second replay
    // could not be told from none.
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, QPoint(20, strip * 16 + 8));
    QVERIFY(W.Form->PanelPaint->Color() != clBtnFace);
    QVERIFY(W.Log.Messages.isEmpty());
}

void tst_EventList::clickBelowTheStripsDoesNothing()
{
    WindowFixture W;
    W.press("GY");
    // 7 is no index in a list of two, so any handler that copied the selection into FCurrent would
    // show.
    W.Form->FCurrent = 7;
    // Two strips end at y 32, so 100 is well below them.
    QTest::mouseClick(W.Form->ListBoxShowEvents->viewport(), Qt::LeftButton, {}, QPoint(20, 100));
    QCOMPARE(W.Form->FCurrent, 7);
    QCOMPARE(W.Form->PanelPaint->Color(), clYellow);
    QVERIFY(W.Log.Messages.isEmpty());
}

void tst_EventList::keyboardSelectionReplays()
{
    WindowFixture W;
    W.press("GYRG");
    focusList(W);
    TListBox *List = W.Form->ListBoxShowEvents;
    // Each key with the FCurrent and panel colour it must lead to in "GYRG". Nothing is selected
    // at first, so the first Down goes to strip 0, not 1.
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
        QCOMPARE(W.Form->FCurrent, Step.Current);
        QCOMPARE(W.Form->PanelPaint->Color(), Step.Colour);
        QCOMPARE(W.stripPixel(Step.Current, 21, 0), Black);
    }
    // A key that does not move the selection replays nothing.
    W.Form->PanelPaint->SetColor(clBtnFace);
    // The selection is already on strip 0, so Up has nowhere to go.
    QTest::keyClick(List, Qt::Key_Up);
    QCOMPARE(W.Form->PanelPaint->Color(), clBtnFace);
    QCOMPARE(recorded(W), "GYRG");
}

void tst_EventList::focusMarkIsDrawnOverTheFrame()
{
    WindowFixture W;
    W.press("GYR");
    QTest::mouseClick(W.Form->ListBoxShowEvents->viewport(), Qt::LeftButton, {}, QPoint(20, 24));
    // Every other pixel of the black frame is inverted by the dotted focus mark.
    QCOMPARE(W.stripPixel(1, 0, 0), QColor(Qt::white));
    QCOMPARE(W.stripPixel(1, 1, 0), Black);
    QCOMPARE(W.stripPixel(1, 2, 0), QColor(Qt::white));
    // Without the focus, the frame is whole again.
    W.Form->BtnGreen->setFocus();
    QCOMPARE(W.stripPixel(1, 0, 0), Black);
    QCOMPARE(W.stripPixel(1, 2, 0), Black);
}

void tst_EventList::programChangesCauseNoClick()
{
    WindowFixture W;
    W.press("GYR");
    // Selects strip 1, to give a stray notification an index other than 7 to copy.
    QTest::mouseClick(W.Form->ListBoxShowEvents->viewport(), Qt::LeftButton, {}, QPoint(20, 24));
    // A click notification would set FCurrent from the selection.
    W.Form->FCurrent = 7;
    W.press("G");
    // Delete removes the event at FCurrent, so it needs a valid index again; 7 would bring a
    // report instead.
    W.Form->FCurrent = 1;
    QTest::keyClick(W.Form->ListBoxShowEvents, Qt::Key_Delete);
    QCOMPARE(W.Form->FCurrent, 1);
    W.Form->FCurrent = 7;
    QTest::mouseClick(W.Form->BtnClearEvents, Qt::LeftButton);
    QCOMPARE(W.Form->FCurrent, 7);
    QVERIFY(W.Log.Messages.isEmpty());
}

// FCurrent keeps its number while an event is left at that place, and otherwise falls back to the
// last one. Deleting 1 from "GYR" leaves 1, now red; deleting 2 leaves 1; deleting the only event
// leaves -1.
void tst_EventList::deleteKey_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("currentAfter");
    QTest::addRow("in the middle") << "GYR" << 1 << "GR" << 1;
    QTest::addRow("the first") << "GYR" << 0 << "YR" << 0;
    QTest::addRow("at the end") << "GYR" << 2 << "GY" << 1;
    QTest::addRow("the only one") << "Y" << 0 << "" << -1;
}

void tst_EventList::deleteKey()
{
    QFETCH(QString, before);
    QFETCH(int, current);
    QFETCH(QString, after);
    QFETCH(int, currentAfter);
    WindowFixture W;
    W.press(before);
    focusList(W);
    // Set directly, with no strip selected, so the key must act on FCurrent and not on the
    // selection.
    W.Form->FCurrent = current;
    QTest::keyClick(W.Form->ListBoxShowEvents, Qt::Key_Delete);
    QCOMPARE(recorded(W), after);
    QCOMPARE(W.Form->FCurrent, currentAfter);
    QVERIFY(W.Log.Messages.isEmpty());
    // The event that moved into FCurrent's place is framed when the list next paints it.
    if (currentAfter >= 0) {
        W.Form->ListBoxShowEvents->Repaint();
        QCOMPARE(W.stripPixel(currentAfter, 21, 0), Black);
        QCOMPARE(W.stripPixel(currentAfter), colourOf(after[currentAfter]));
    }
    // With the only event gone, the next press of Delete reports.
    if (after.isEmpty()) {
        QTest::keyClick(W.Form->ListBoxShowEvents, Qt::Key_Delete);
        QCOMPARE(W.Log.Messages, QStringList{"EventList Error."});
    }
}

// In none of the rows does FCurrent point at an event: it is below the first, just past the last,
// or the list is empty. In the last row index 1 was valid until the clear.
void tst_EventList::deleteWithNoEventReports_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("clearFirst");
    QTest::addRow("current at -1") << "GYR" << -1 << false;
    QTest::addRow("current at count") << "GYR" << 3 << false;
    QTest::addRow("empty list") << "" << 0 << false;
    QTest::addRow("after Clear Events") << "GYR" << 1 << true;
}

void tst_EventList::deleteWithNoEventReports()
{
    QFETCH(QString, events);
    QFETCH(int, current);
    QFETCH(bool, clearFirst);
    WindowFixture W;
    W.press(events);
    if (clearFirst)
        QTest::mouseClick(W.Form->BtnClearEvents, Qt::LeftButton);
    W.Form->FCurrent = current;
    // Taken after the optional clear, so that row expects the list to stay empty.
    const QString Before = recorded(W);
    focusList(W);
    QTest::keyClick(W.Form->ListBoxShowEvents, Qt::Key_Delete);
    QCOMPARE(W.Log.Messages, QStringList{"EventList Error."});
    QCOMPARE(W.Log.Senders, QList<TObject *>{W.Form->ListBoxShowEvents});
    QCOMPARE(recorded(W), Before);
    // The failed deletion must leave FCurrent as it was, even out of range, and not pull it back
    // to a valid index.
    QCOMPARE(W.Form->FCurrent, current);
}

void tst_EventList::selectionWithNothingSelectedReports()
{
    WindowFixture W;
    W.press("GY");
    QCOMPARE(W.Form->ListBoxShowEvents->ItemIndex(), -1);
    TListBox *List = W.Form->ListBoxShowEvents;
    // Calls the handler through the dispatcher, which turns its exception into a report; called
    // directly, it would throw into the test.
    dispatchNotification(List, [List] { List->OnClick(List); });
    // The selection, -1, is copied into FCurrent before the failure is reported, and it stays
    // there.
    QCOMPARE(W.Form->FCurrent, -1);
    QCOMPARE(W.Log.Messages, QStringList{"EventList Error."});
    QCOMPARE(recorded(W), "GY");
}

void tst_EventList::clearKeepsCurrent()
{
    WindowFixture W;
    W.press("GYRG");
    // 56 / 16 gives strip 3, the last of the four.
    QTest::mouseClick(W.Form->ListBoxShowEvents->viewport(), Qt::LeftButton, {}, QPoint(20, 56));
    QCOMPARE(W.Form->FCurrent, 3);
    QTest::mouseClick(W.Form->BtnClearEvents, Qt::LeftButton);
    QCOMPARE(recorded(W), "");
    QCOMPARE(W.Form->FCurrent, 3);
    QCOMPARE(W.stripPixel(0), toQColor(clBtnFace));
    W.press("RRRR");
    for (int I = 0; I < 3; ++I)
        QCOMPARE(W.stripPixel(I, 20, 0), Red);
    // FCurrent outlived the clear, so the fourth new event is framed as soon as it exists.
    QCOMPARE(W.stripPixel(3, 20, 0), Black);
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
    // Asks the interface anew at each call, so the same Reader can be used to check the names
    // after a change.
    auto nameOf = [Reader](int I) { return Reader->child(I)->text(QAccessible::Name); };
    // Positions are spoken from 1, and "current" follows FCurrent, which is 0 before any click.
    QCOMPARE(nameOf(0), "Green, event 1 of 3, current");
    QCOMPARE(nameOf(1), "Yellow, event 2 of 3");
    QCOMPARE(Reader->child(2)->role(), QAccessible::ListItem);
    QCOMPARE(Reader->indexOfChild(Reader->child(2)), 2);

    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, QPoint(20, 24));
    QCOMPARE(nameOf(1), "Yellow, event 2 of 3, current");
    QVERIFY(Reader->child(1)->state().selected);
    QVERIFY(!Reader->child(0)->state().selected);
    const QRect Strip = Reader->child(1)->rect();
    // Looks the strip up by the centre of its own rectangle, so rect and childAt must use the same
    // coordinates.
    QCOMPARE(Reader->childAt(Strip.center().x(), Strip.center().y()), Reader->child(1));

    // After a deletion the entries are read afresh.
    QTest::keyClick(List, Qt::Key_Delete);
    QCOMPARE(Reader->childCount(), 2);
    // Yellow is gone and red has moved to index 1, where FCurrent still points.
    QCOMPARE(nameOf(1), "Red, event 2 of 2, current");

    // A strip's tooltip says the same, for whoever cannot tell its colour.
    QHelpEvent Help(QEvent::ToolTip, QPoint(20, 8), List->viewport()->mapToGlobal(QPoint(20, 8)));
    QApplication::sendEvent(List->viewport(), &Help);
    QTRY_COMPARE(QToolTip::text(), "Green, event 1 of 2");
}

void tst_EventList::controlsHaveNames()
{
    WindowFixture W;
    auto nameOf = [](QWidget *Widget) {
        return QAccessible::queryAccessibleInterface(Widget)->text(QAccessible::Name);
    };
    QCOMPARE(nameOf(W.Form->BtnGreen), "Green");
    QCOMPARE(nameOf(W.Form->BtnPlayEvents), "Play Events");
    QCOMPARE(nameOf(W.Form->BtnClearEvents), "Clear Events");
    QCOMPARE(nameOf(W.Form->ListBoxShowEvents), "Recorded events");
    QCOMPARE(nameOf(W.Form->PanelPaint), "Colour");
    QAccessibleInterface *Panel = QAccessible::queryAccessibleInterface(W.Form->PanelPaint);
    QCOMPARE(Panel->text(QAccessible::Value), "Button face");
    W.press("Y");
    QCOMPARE(Panel->text(QAccessible::Value), "Yellow");
    // The sender is the playback timer instead of the button; the spoken colour must follow in
    // that case too.
    W.Form->BtnGreenClick(W.Form->TimerPlayBack);
    QCOMPARE(Panel->text(QAccessible::Value), "Green");
}

QTEST_MAIN(tst_EventList)
#include "tst_eventlist.moc"
