// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

// What a screen reader is told while the window is used: every change comes as an accessibility
// event with the words for it, and the accessible tree follows the strips.
#include "WindowFixture.h"

#include <QAccessible>
#include <QHash>
#include <QTest>

#include <algorithm>

namespace {

// Every event the window sends a screen reader, in order, as one line each (a test's log: its
// start-up cost is nothing worth saving).
QStringList Heard; // clazy:exclude=non-pod-global-static

QString describe(QAccessibleEvent *Event)
{
    QObject *Object = Event->object();
    auto *Form = FrmHueloop;
    if (!Form)
        return QString();
    QAccessibleInterface *Iface = Event->accessibleInterface();
    const QString Name = Iface ? Iface->text(QAccessible::Name) : QString();
    switch (Event->type()) {
    case QAccessible::ObjectShow:
        // A notification in a status line is read by its words alone.
        if (Iface && Iface->role() == QAccessible::Notification)
            return (Iface->parent()->role() == QAccessible::StatusBar ? QStringLiteral("status: ")
                                                                      : QStringLiteral("say: "))
                + Name;
        break;
    case QAccessible::DescriptionChanged:
        if (Object == Form->PanelPaint)
            return QStringLiteral("panel: ") + Iface->text(QAccessible::Description);
        break;
    case QAccessible::NameChanged:
        if (Object == Form->ListBoxShowEvents && Event->child() >= 0)
            return QStringLiteral("renamed %1: %2").arg(Event->child()).arg(Name);
        break;
    case QAccessible::Focus:
        if (Object == Form->ListBoxShowEvents)
            return Event->child() < 0
                ? QStringLiteral("focus: list")
                : QStringLiteral("focus %1: %2").arg(Event->child()).arg(Name);
        break;
    case QAccessible::TableModelChanged: {
        if (Object != Form->ListBoxShowEvents)
            break;
        auto *Change = static_cast<QAccessibleTableModelChangeEvent *>(Event);
        switch (Change->modelChangeType()) {
        case QAccessibleTableModelChangeEvent::RowsInserted:
            return QStringLiteral("rows inserted %1-%2")
                .arg(Change->firstRow())
                .arg(Change->lastRow());
        case QAccessibleTableModelChangeEvent::RowsRemoved:
            return QStringLiteral("rows removed %1-%2")
                .arg(Change->firstRow())
                .arg(Change->lastRow());
        case QAccessibleTableModelChangeEvent::ModelReset:
            return QStringLiteral("reset");
        default:
            return QStringLiteral("model changed");
        }
    }
    default:
        break;
    }
    return QString();
}

// Every event sent, told or not.
int EventsSent = 0;

// The words a reader that keeps what it read holds, by strip object: as it read them, or as it
// was told of them since.
QHash<QAccessible::Id, QString> ReaderKept; // clazy:exclude=non-pod-global-static

void listen(QAccessibleEvent *Event)
{
    ++EventsSent;
    if (Event->type() == QAccessible::NameChanged && Event->child() >= 0 && FrmHueloop
        && Event->object() == FrmHueloop->ListBoxShowEvents)
        if (QAccessibleInterface *Strip = Event->accessibleInterface();
            Strip && ReaderKept.contains(QAccessible::uniqueId(Strip)))
            ReaderKept[QAccessible::uniqueId(Strip)] = Strip->text(QAccessible::Name);
    const QString Line = describe(Event);
    if (!Line.isEmpty())
        Heard << Line;
}

} // namespace

class tst_Accessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void changesAreTold_data();
    void changesAreTold();
    void panelDescribesItsColour();
    void longListReadWholeStaysCheap_data();
    void longListReadWholeStaysCheap();
    void longListReadWholeKeepsLittle();
    void keptWordsAreKeptTrue_data();
    void keptWordsAreKeptTrue();

private:
    // Runs the user's steps in WindowFixture's words, separated by spaces: colour letters press
    // those buttons ("GYR"), "strip2" clicks strip 2, "clear", "start" and "play" press those
    // buttons, "tick" is one tick as the timer delivers it (what a reader hears of it is the
    // same as of the real timer's). Its own words: "tab" and "backtab" press Tab and Shift+Tab
    // where the focus is, and "delete", "down" and "end" press those keys in the list.
    void perform(const QString &Steps);
    // What a screen reader does when it walks the list: reads every strip.
    void readAllStrips();

    TApplication App;
    TFrmHueloop *Form = nullptr;
    ReportLog *Log = nullptr;
};

void tst_Accessibility::initTestCase()
{
    QAccessible::installUpdateHandler(&listen);
    // The bridge comes on once the accessibility bus has answered.
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
}

void tst_Accessibility::init()
{
    Log = new ReportLog;
    Form = createForm<TFrmHueloop>();
    FrmHueloop = Form;
    Form->show();
    Form->activateWindow();
    // Tab moves the focus, and entering the list is told, only in the active window.
    QVERIFY(QTest::qWaitForWindowActive(Form));
    Heard.clear();
}

void tst_Accessibility::cleanup()
{
    Form->Free();
    FrmHueloop = nullptr;
    Form = nullptr;
    delete Log;
    Log = nullptr;
}

void tst_Accessibility::perform(const QString &Steps)
{
    TListBox *List = Form->ListBoxShowEvents;
    const QStringList Words = Steps.split(u' ', Qt::SkipEmptyParts);
    for (const QString &Step : Words) {
        if (WindowFixture::isColours(Step)) {
            for (QChar Letter : Step)
                QTest::mouseClick(WindowFixture::colourButton(Form, Letter), Qt::LeftButton);
        } else if (const int Index = WindowFixture::stripOf(Step); Index >= 0) {
            QTest::mouseClick(List->viewport(), Qt::LeftButton, {},
                              WindowFixture::stripPoint(Form, Index, 20));
            QCoreApplication::processEvents();
        } else if (Step == u"tab" || Step == u"backtab") {
            QVERIFY(Form->focusWidget());
            QTest::keyClick(Form->focusWidget(), Qt::Key_Tab,
                            Step == u"tab" ? Qt::NoModifier : Qt::ShiftModifier);
            // The list tells which strip has the focus once the toolkit has told of the list.
            QCoreApplication::processEvents();
        } else if (Step == u"delete" || Step == u"down" || Step == u"end") {
            QTest::keyClick(List,
                            Step == u"delete"     ? Qt::Key_Delete
                                : Step == u"down" ? Qt::Key_Down
                                                  : Qt::Key_End);
            QCoreApplication::processEvents();
        } else if (Step == u"start") {
            QTest::mouseClick(Form->BtnPlayEvents, Qt::LeftButton);
        } else if (Step == u"tick") {
            QVERIFY2(WindowFixture::tick(Form), "tick with the playback timer off");
        } else if (Step == u"clear") {
            QTest::mouseClick(Form->BtnClearEvents, Qt::LeftButton);
        } else if (Step == u"play") {
            QTest::mouseClick(Form->BtnPlayEvents, Qt::LeftButton);
            // A tick for each event, and one more that ends playback.
            for (int Ticks = Form->Recorder()->Count() + 1; Ticks > 0; --Ticks)
                QVERIFY2(WindowFixture::tick(Form), "playback ended early");
            QVERIFY2(!Form->TimerPlayBack->Enabled(), "playback still on");
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + Step));
        }
    }
}

void tst_Accessibility::readAllStrips()
{
    QAccessibleInterface *Reader = QAccessible::queryAccessibleInterface(Form->ListBoxShowEvents);
    for (int I = 0; I < Reader->childCount(); ++I)
        QVERIFY(!Reader->child(I)->text(QAccessible::Name).isEmpty());
}

void tst_Accessibility::changesAreTold_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("told");

    // A strip becomes current and every strip's count grows: the names that changed are told.
    QTest::addRow("a press") << "G Y"
                             << "R"
                             << QStringList{"panel: Red", "rows inserted 2-2",
                                            "renamed 0: Green, event 1 of 3, current",
                                            "renamed 1: Yellow, event 2 of 3",
                                            "say: Red, recorded as event 3"};
    QTest::addRow("the first press")
        << ""
        << "G"
        << QStringList{"panel: Green", "rows inserted 0-0", "say: Green, recorded as event 1"};
    // After playback ran to its end, the next press is the current event.
    QTest::addRow("a press after playback")
        << "G play"
        << "Y"
        << QStringList{"panel: Yellow", "rows inserted 1-1", "renamed 0: Green, event 1 of 2",
                       "say: Yellow, recorded as event 2"};
    // The click gives the list the focus. The name read when the focus arrives on the strip is
    // the one from before the replay; the renames that follow it bring "current" along.
    QTest::addRow("selecting a strip")
        << "G Y R"
        << "strip1"
        << QStringList{"focus: list", "focus 1: Yellow, event 2 of 3",
                       "renamed 0: Green, event 1 of 3", "renamed 1: Yellow, event 2 of 3, current",
                       "panel: Yellow"};
    QTest::addRow("playback") << "G Y R"
                              << "play"
                              << QStringList{"panel: Green",
                                             "status: Green",
                                             "renamed 0: Green, event 1 of 3",
                                             "renamed 1: Yellow, event 2 of 3, current",
                                             "panel: Yellow",
                                             "status: Yellow",
                                             "renamed 1: Yellow, event 2 of 3",
                                             "renamed 2: Red, event 3 of 3, current",
                                             "panel: Red",
                                             "status: Red",
                                             "renamed 2: Red, event 3 of 3",
                                             "say: Playback finished"};
    QTest::addRow("playback of nothing") << ""
                                         << "play" << QStringList{"say: Playback finished"};
    // Playing again from the end moves "current" back to the first strip at once.
    QTest::addRow("play again") << "G Y play"
                                << "play"
                                << QStringList{"renamed 0: Green, event 1 of 2, current",
                                               "panel: Green",
                                               "status: Green",
                                               "renamed 0: Green, event 1 of 2",
                                               "renamed 1: Yellow, event 2 of 2, current",
                                               "panel: Yellow",
                                               "status: Yellow",
                                               "renamed 1: Yellow, event 2 of 2",
                                               "say: Playback finished"};
    QTest::addRow("entering the list")
        << "G Y R"
        << "tab" << QStringList{"focus: list", "focus 0: Green, event 1 of 3, current"};
    QTest::addRow("entering the list after playback")
        << "G Y R play"
        << "backtab" << QStringList{"focus: list", "focus 0: Green, event 1 of 3"};
    QTest::addRow("entering an empty list") << ""
                                            << "backtab" << QStringList{"focus: list"};
    // The strips after the deleted one move up and every count goes down; strips already read
    // keep being the same objects and are told their new words.
    QTest::addRow("delete in the middle")
        << "G Y R strip1"
        << "delete"
        << QStringList{"rows removed 1-1", "renamed 0: Green, event 1 of 2",
                       "renamed 1: Red, event 2 of 2, current",
                       "say: Yellow deleted, current is Red, event 2 of 2"};
    QTest::addRow("delete the last")
        << "G Y R strip2"
        << "delete"
        << QStringList{"rows removed 2-2", "renamed 0: Green, event 1 of 2",
                       "renamed 1: Yellow, event 2 of 2, current",
                       "say: Red deleted, current is Yellow, event 2 of 2"};
    QTest::addRow("delete the only one")
        << "G strip0"
        << "delete" << QStringList{"rows removed 0-0", "say: Green deleted, no events left"};
    // A Delete that fails is reported in the error box and says nothing else.
    QTest::addRow("delete with nothing current") << "G Y play backtab"
                                                 << "delete" << QStringList{};
    QTest::addRow("clear") << "G Y R"
                           << "clear" << QStringList{"reset", "say: All events cleared"};
    QTest::addRow("clear nothing") << ""
                                   << "clear" << QStringList{"reset", "say: All events cleared"};
}

void tst_Accessibility::changesAreTold()
{
    QFETCH(QString, before);
    QFETCH(QString, action);
    QFETCH(QStringList, told);

    perform(before);
    readAllStrips();
    Heard.clear();
    perform(action);
    QCOMPARE(Heard, told);
    QCOMPARE(Log->Messages,
             told.isEmpty() && action == u"delete" ? QStringList{"EventList Error."}
                                                   : QStringList{});
}

void tst_Accessibility::panelDescribesItsColour()
{
    QAccessibleInterface *Panel = QAccessible::queryAccessibleInterface(Form->PanelPaint);
    QCOMPARE(Panel->text(QAccessible::Name), "Colour");
    QCOMPARE(Panel->text(QAccessible::Description), "Button face");
    perform("G Y");
    QCOMPARE(Panel->text(QAccessible::Description), "Yellow");
    perform("strip0");
    QCOMPARE(Panel->text(QAccessible::Description), "Green");
    // Painting the colour it already has tells nothing.
    Heard.clear();
    perform("strip0");
    QVERIFY(!Heard.contains("panel: Green"));

    // The panels that only lay out controls give a reader nothing to stop at: no name, no
    // words, a grouping. Of the whole window, only the paint panel describes a colour.
    QList<QAccessibleInterface *> Pending{QAccessible::queryAccessibleInterface(Form)};
    QStringList Described;
    while (!Pending.isEmpty()) {
        QAccessibleInterface *Each = Pending.takeLast();
        for (int I = 0; I < Each->childCount(); ++I)
            Pending << Each->child(I);
        if (!Each->text(QAccessible::Description).isEmpty()
            || !Each->text(QAccessible::Value).isEmpty())
            Described << Each->text(QAccessible::Name);
    }
    QCOMPARE(Described, QStringList{"Colour"});
    for (QWidget *Layout : {Form->Panel1, Form->Panel2, Form->Panel3}) {
        QAccessibleInterface *Grouping = QAccessible::queryAccessibleInterface(Layout);
        QCOMPARE(Grouping->role(), QAccessible::Grouping);
        QVERIFY(Grouping->text(QAccessible::Name).isEmpty());
    }
}

// What a reader that has read every strip of a long recording costs each action: the events a
// listener gets are bounded by the rows a user can see, not by the strips ever read.
void tst_Accessibility::longListReadWholeStaysCheap_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("action");

    QTest::addRow("a press") << ""
                             << "G";
    QTest::addRow("a replay by click") << ""
                                       << "strip3";
    QTest::addRow("a replay by keyboard") << "strip3"
                                          << "down";
    QTest::addRow("scrolling to the last strip") << "strip3"
                                                 << "end";
    QTest::addRow("delete") << "strip3"
                            << "delete";
    QTest::addRow("delete at the end") << "strip3 end"
                                       << "delete";
    QTest::addRow("clear") << ""
                           << "clear";
    QTest::addRow("play and its first step") << ""
                                             << "start tick";
    QTest::addRow("a step of playback") << "start tick"
                                        << "tick";
}

void tst_Accessibility::longListReadWholeStaysCheap()
{
    QFETCH(QString, before);
    QFETCH(QString, action);

    // The same action after a reader has read every strip of a recording, and of one six times
    // as long: what a listener is sent must not grow with the strips read. Each strip is pressed
    // for real, in a window of its own.
    const int Rounds[] = {40, 250};
    int Sent[2] = {};
    for (int K = 0; K < 2; ++K) {
        if (K > 0) {
            cleanup();
            init();
            if (QTest::currentTestFailed())
                return;
        }
        perform(QStringLiteral("G Y R ").repeated(Rounds[K]) + before);
        readAllStrips();
        EventsSent = 0;
        perform(action);
        Sent[K] = EventsSent;
    }
    QVERIFY(Sent[0] > 0);
    QVERIFY2(Sent[1] <= Sent[0],
             qPrintable(QStringLiteral("%1 events after %2 strips read, %3 after %4")
                            .arg(Sent[1])
                            .arg(Rounds[1] * 3)
                            .arg(Sent[0])
                            .arg(Rounds[0] * 3)));
}

void tst_Accessibility::longListReadWholeKeepsLittle()
{
    perform(QStringLiteral("G Y R ").repeated(1000));
    QAccessibleInterface *Reader = QAccessible::queryAccessibleInterface(Form->ListBoxShowEvents);
    QList<QAccessible::Id> Read;
    for (int I = 0; I < Reader->childCount(); ++I) {
        QAccessibleInterface *Strip = Reader->child(I);
        QCOMPARE(Reader->indexOfChild(Strip), I);
        Read << QAccessible::uniqueId(Strip);
    }
    QCoreApplication::processEvents();
    const auto Kept = std::count_if(Read.cbegin(), Read.cend(), [](QAccessible::Id Id) {
        return QAccessible::accessibleInterface(Id) != nullptr;
    });
    QVERIFY2(Kept <= 100, qPrintable(QStringLiteral("%1 strips kept").arg(Kept)));

    // Strips read long ago and let go of, or never told of a change, say the true words when
    // asked again.
    perform("G strip2");
    QCOMPARE(Reader->child(0)->text(QAccessible::Name), "Green, event 1 of 3001");
    QCOMPARE(Reader->child(1500)->text(QAccessible::Name), "Green, event 1501 of 3001");
    QCOMPARE(Reader->child(2)->text(QAccessible::Name), "Red, event 3 of 3001, current");
    QCOMPARE(Reader->indexOfChild(Reader->child(1500)), 1500);
    perform("delete");
    QCOMPARE(Reader->child(2)->text(QAccessible::Name), "Green, event 3 of 3000, current");
    QCOMPARE(Reader->child(2999)->text(QAccessible::Name), "Green, event 3000 of 3000");
}

// A reader that keeps what it read (as Orca does) hears strips far from the view, read before a
// change, say the true words after it: each is told its new words, or answers nothing at all, so
// that the reader asks the list again.
void tst_Accessibility::keptWordsAreKeptTrue_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("stillAnswer");
    // Where the kept strips' events are after the action, and how many events there are: the
    // words they must say are worked out from these and the presses alone.
    QTest::addColumn<int>("moved");
    QTest::addColumn<int>("count");

    QTest::addRow("a press") << "G" << true << 0 << 301;
    QTest::addRow("a delete before them") << "strip0 delete" << true << -1 << 299;
    QTest::addRow("clear") << "clear" << false << 0 << 0;
}

void tst_Accessibility::keptWordsAreKeptTrue()
{
    QFETCH(QString, action);
    QFETCH(bool, stillAnswer);
    QFETCH(int, moved);
    QFETCH(int, count);

    const QString Presses = QStringLiteral("GYR").repeated(100);
    perform(QStringLiteral("G Y R ").repeated(100));
    QAccessibleInterface *Reader = QAccessible::queryAccessibleInterface(Form->ListBoxShowEvents);
    ReaderKept.clear();
    QHash<QAccessible::Id, int> PressOf; // which press each kept strip showed when read
    for (int I = 150; I < 153; ++I) {
        QAccessibleInterface *Strip = Reader->child(I);
        ReaderKept.insert(QAccessible::uniqueId(Strip), Strip->text(QAccessible::Name));
        PressOf.insert(QAccessible::uniqueId(Strip), I);
    }
    perform(action);

    // The current event stays the first in each row, far from the kept strips.
    QCOMPARE(Form->Current(), 0);
    int Answering = 0;
    for (auto It = ReaderKept.cbegin(); It != ReaderKept.cend(); ++It) {
        QAccessibleInterface *Strip = QAccessible::accessibleInterface(It.key());
        if (!Strip || !Strip->isValid())
            continue;
        ++Answering;
        const QChar Letter = Presses[PressOf.value(It.key())];
        const QString Colour = Letter == u'G' ? "Green" : Letter == u'Y' ? "Yellow" : "Red";
        const QString Words = QStringLiteral("%1, event %2 of %3")
                                  .arg(Colour)
                                  .arg(PressOf.value(It.key()) + moved + 1)
                                  .arg(count);
        QCOMPARE(It.value(), Words);
    }
    QCOMPARE(Answering > 0, stillAnswer);
    ReaderKept.clear();
}

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
