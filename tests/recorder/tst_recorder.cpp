// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "platform/core/Object.h"
#include "recorder/EvRecorder.h"

#include <QTest>

#include <QList>
#include <algorithm>
#include <vector>

namespace {

// Items that log their own destruction by name, to see which items were freed. (A global's cost
// at start-up is no matter in a test.)
QList<int> DestroyedNames; // clazy:exclude=non-pod-global-static

class TLoggedItem : public TEventItem
{
public:
    explicit TLoggedItem(CreationKey Key) : TEventItem(Key) { Name = NextName++; }
    ~TLoggedItem() override { DestroyedNames.push_back(Name); }

    static inline int NextName = 0;
    int Name;
};

// A kind whose own creation fails after TEventItem's has run.
class TFailingItem : public TEventItem
{
public:
    explicit TFailingItem(CreationKey Key) : TEventItem(Key) { throw Exception("creation failed"); }
};

class TOwner : public TObject
{
public:
    void Handler(TObject *Sender) { Calls.push_back(Sender); }
    void Other(TObject *) {}
    std::vector<TObject *> Calls;
};

// Three logged items named 0, 1, 2 (oldest first).
void fillThree(TDEventRecorder &Recorder)
{
    TLoggedItem::NextName = 0;
    for (int I = 0; I < 3; ++I)
        TEventItem::Create<TLoggedItem>(&Recorder);
    DestroyedNames.clear();
}

QList<int> namesIn(const TDEventRecorder &Recorder)
{
    QList<int> Names;
    for (int I = 0; I < Recorder.Count(); ++I)
        Names.push_back(static_cast<TLoggedItem *>(Recorder.Items(I))->Name);
    return Names;
}

// The names in order of name: which items were freed, not when.
QList<int> sorted(QList<int> Names)
{
    std::sort(Names.begin(), Names.end());
    return Names;
}

} // namespace

class tst_Recorder : public QObject
{
    Q_OBJECT

private slots:
    void newRecorderIsEmpty();
    void createAppendsToItsRecorder();
    void badIndexRaisesAndChangesNothing_data();
    void badIndexRaisesAndChangesNothing();
    void deleteFreesThenCloses_data();
    void deleteFreesThenCloses();
    void clearFreesEverything();
    void destroyingFreesEverything();
    void failedCreationLeavesNoItem();
    void notifyEventPairs();
};

void tst_Recorder::newRecorderIsEmpty()
{
    TDEventRecorder Recorder;
    QCOMPARE(Recorder.Count(), 0);
    Recorder.Clear();
    QCOMPARE(Recorder.Count(), 0);
}

void tst_Recorder::createAppendsToItsRecorder()
{
    TDEventRecorder Recorder;
    auto *First = TEventItem::Create<TClickItem>(&Recorder);
    auto *Item = TEventItem::Create<TClickItem>(&Recorder);
    QCOMPARE(Recorder.Count(), 2);
    QCOMPARE(Recorder.Items(0), First);
    QCOMPARE(Recorder.Items(Recorder.Count() - 1), Item);
    QVERIFY(!Item->FOnClick);
}

void tst_Recorder::badIndexRaisesAndChangesNothing_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("deleting");
    QTest::addRow("items(0), empty") << 0 << 0 << false;
    QTest::addRow("delete(0), empty") << 0 << 0 << true;
    QTest::addRow("items(-1)") << 3 << -1 << false;
    QTest::addRow("items(count)") << 3 << 3 << false;
    QTest::addRow("delete(-1)") << 3 << -1 << true;
    QTest::addRow("delete(count)") << 3 << 3 << true;
    QTest::addRow("delete(min int)") << 3 << std::numeric_limits<int>::min() << true;
}

void tst_Recorder::badIndexRaisesAndChangesNothing()
{
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(bool, deleting);
    TDEventRecorder Recorder;
    if (count == 3)
        fillThree(Recorder);
    const QList<int> Before = namesIn(Recorder);
    try {
        if (deleting)
            Recorder.Delete(index);
        else
            Recorder.Items(index);
        QFAIL("no EListError");
    } catch (const EListError &E) {
        QCOMPARE(E.Message(), std::string("EventList Error"));
    }
    QCOMPARE(namesIn(Recorder), Before);
    QVERIFY(DestroyedNames.empty());
}

void tst_Recorder::deleteFreesThenCloses_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<int>>("left");
    QTest::addRow("oldest") << 0 << QList<int>{1, 2};
    QTest::addRow("middle") << 1 << QList<int>{0, 2};
    QTest::addRow("newest") << 2 << QList<int>{0, 1};
}

void tst_Recorder::deleteFreesThenCloses()
{
    QFETCH(int, index);
    QFETCH(QList<int>, left);
    TDEventRecorder Recorder;
    fillThree(Recorder);
    Recorder.Delete(index);
    QCOMPARE(DestroyedNames, QList<int>{index});
    QCOMPARE(namesIn(Recorder), left);
    // Closed: the position that was last holds nothing now.
    QVERIFY_THROWS_EXCEPTION(EListError, Recorder.Items(2));
}

void tst_Recorder::clearFreesEverything()
{
    TDEventRecorder Recorder;
    fillThree(Recorder);
    Recorder.Clear();
    QCOMPARE(sorted(DestroyedNames), (QList<int>{0, 1, 2}));
    QCOMPARE(Recorder.Count(), 0);
    // Usable again afterwards.
    TEventItem::Create<TClickItem>(&Recorder);
    QCOMPARE(Recorder.Count(), 1);
}

void tst_Recorder::destroyingFreesEverything()
{
    {
        // Freed through a root reference, as the window does.
        TObject *Recorder = new TDEventRecorder;
        fillThree(*static_cast<TDEventRecorder *>(Recorder));
        delete Recorder;
    }
    QCOMPARE(sorted(DestroyedNames), (QList<int>{0, 1, 2}));
}

void tst_Recorder::failedCreationLeavesNoItem()
{
    TDEventRecorder Recorder;
    fillThree(Recorder);
    QVERIFY_THROWS_EXCEPTION(Exception, TEventItem::Create<TFailingItem>(&Recorder));
    QCOMPARE(namesIn(Recorder), (QList<int>{0, 1, 2}));
    // No reference to the failed item was kept: deleting at the end frees a real item.
    Recorder.Delete(Recorder.Count() - 1);
    QCOMPARE(DestroyedNames, QList<int>{2});
}

void tst_Recorder::notifyEventPairs()
{
    TOwner A, B;
    const TNotifyEvent Handler(&A, &TOwner::Handler);
    QVERIFY(Handler == TNotifyEvent(&A, &TOwner::Handler));
    QVERIFY(Handler != TNotifyEvent(&B, &TOwner::Handler)); // other object
    QVERIFY(Handler != TNotifyEvent(&A, &TOwner::Other)); // other code
    QVERIFY(Handler != TNotifyEvent());
    QVERIFY(!TNotifyEvent());

    // A recorded handler is called again with the Sender of the caller's choice.
    TDEventRecorder Recorder;
    TEventItem::Create<TClickItem>(&Recorder)->FOnClick = Handler;
    static_cast<TClickItem *>(Recorder.Items(0))->FOnClick(&B);
    QCOMPARE(A.Calls, std::vector<TObject *>{&B});
}

QTEST_APPLESS_MAIN(tst_Recorder)
#include "tst_recorder.moc"
