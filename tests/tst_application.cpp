// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "ReportLog.h"

#include "platform/controls/Button.h"
#include "platform/controls/Timer.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

// A handler that fails in the way it is told to.
class TThrower : public TObject
{
public:
    // Counts the call, then throws what Kind names. A Kind that matches no branch lets it return
    // normally.
    void Fail(TObject *)
    {
        // Counted before any throw, so Calls includes the calls that failed.
        ++Calls;
        if (Kind == "Exception")
            throw Exception("Broken");
        if (Kind == "EListError")
            throw EListError("EventList Error");
        if (Kind == "bad_alloc")
            throw std::bad_alloc();
        if (Kind == "runtime_error")
            throw std::runtime_error("Standard failure");
        // An int has no message and no exception base class, so only a catch-all handler can take
        // it.
        if (Kind == "int")
            throw 7;
    }

    QString Kind;
    int Calls = 0;
};

} // namespace

class tst_Application : public QObject
{
    Q_OBJECT

private slots:
    void fullStop_data();
    void fullStop();
    void failingClickIsReported_data();
    void failingClickIsReported();
    void failingTickIsReportedAndTicksGoOn();
    void defaultReportIsAnErrorBox();

private:
    // Made together with the test object and shared by its test functions, so a test that changes
    // its handlers must put them back. ReportLog does so in its destructor.
    TApplication App;
};

// The rows fix a rule by character code: a full stop is added only if the last character sorts
// above '.' (0x2E). So '7' (0x37) and '?' (0x3F) gain one, while '!' (0x21), space (0x20) and '.'
// itself do not.
void tst_Application::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::addRow("letter") << "EventList Error"
                            << "EventList Error.";
    QTest::addRow("empty") << ""
                           << "";
    QTest::addRow("full stop") << "Done."
                               << "Done.";
    QTest::addRow("exclamation, below the full stop") << "Stop!"
                                                      << "Stop!";
    QTest::addRow("space, below the full stop") << "Trailing "
                                                << "Trailing ";
    QTest::addRow("digit, above the full stop") << "Error 7"
                                                << "Error 7.";
    QTest::addRow("question mark, above the full stop") << "Why?"
                                                        << "Why?.";
}

void tst_Application::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(messageWithFullStop(message), shown);
}

// The first two kinds and the standard exception are shown with their own message. Running out of
// memory and a thrown int get a fixed text instead.
void tst_Application::failingClickIsReported_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("shown");
    QTest::addRow("platform exception") << "Exception"
                                        << "Broken.";
    QTest::addRow("list error") << "EListError"
                                << "EventList Error.";
    QTest::addRow("out of memory") << "bad_alloc"
                                   << "Out of memory.";
    QTest::addRow("standard exception") << "runtime_error"
                                        << "Standard failure.";
    QTest::addRow("anything else") << "int"
                                   << "Unknown exception.";
}

void tst_Application::failingClickIsReported()
{
    QFETCH(QString, kind);
    QFETCH(QString, shown);
    // Declared first, so it is destroyed last: the button goes before the thrower its OnClick
    // points to, and reports are caught until both are gone.
    ReportLog Log;
    TThrower Thrower;
    Thrower.Kind = kind;
    TButton Button(nullptr);
    Button.OnClick = TNotifyEvent(&Thrower, &TThrower::Fail);
    Button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Button));

    QTest::mouseClick(&Button, Qt::LeftButton);
    QCOMPARE(Log.Messages, QStringList{shown});
    // The sender is the control whose handler failed, not the object that owns the handler.
    QCOMPARE(Log.Senders, QList<TObject *>{&Button});

    // The loop goes on: the next press is handled (and reported) like the first.
    QTest::mouseClick(&Button, Qt::LeftButton);
    QCOMPARE(Thrower.Calls, 2);
    QCOMPARE(Log.Messages.size(), 2);
}

void tst_Application::failingTickIsReportedAndTicksGoOn()
{
    ReportLog Log;
    TThrower Thrower;
    Thrower.Kind = "EListError";
    TTimer Timer(nullptr);
    Timer.SetInterval(5);
    Timer.OnTimer = TNotifyEvent(&Thrower, &TThrower::Fail);
    // Waits with the event loop running, since ticks arrive only there. Three reports show that a
    // failure does not stop the timer; more may come between two checks, hence >= and first()
    // below.
    QTRY_VERIFY(Log.Messages.size() >= 3);
    Timer.SetEnabled(false);
    QCOMPARE(Log.Senders.first(), &Timer);
    QCOMPARE(Log.Messages.first(), "EventList Error.");
}

// No ReportLog here: OnException stays empty, and that is what brings up the box.
void tst_Application::defaultReportIsAnErrorBox()
{
    TThrower Thrower;
    Thrower.Kind = "EListError";
    TButton Button(nullptr);
    Button.OnClick = TNotifyEvent(&Thrower, &TThrower::Fail);

    QString Text, Caption;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
    bool LoopWentOn = false;
    bool BoxCame = false;
    // The box runs its own loop; look at it from there, then press its OK. If no error box
    // comes, whatever else is modal is closed, or the press would wait for it for ever.
    QTimer::singleShot(0, this, [&] {
        QMessageBox *Box = nullptr;
        BoxCame = QTest::qWaitFor(
            [&] {
                return (Box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                    != nullptr;
            },
            5000);
        if (!BoxCame) {
            if (QWidget *Modal = QApplication::activeModalWidget())
                Modal->close();
            return;
        }
        // All is copied out before OK is pressed, as Box need not outlive the press.
        Text = Box->text();
        Caption = Box->windowTitle();
        Icon = Box->icon();
        Buttons = Box->standardButtons();
        QTest::mouseClick(Box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    // Returns only after the box has closed, so the look at it had to be queued beforehand. The
    // button needs no window for click().
    Button.click();
    // Queued after the failure, so it runs only if events are still handled afterwards.
    QTimer::singleShot(0, this, [&] { LoopWentOn = true; });

    QVERIFY2(BoxCame, "no error box within 5 s of the failing press");
    QCOMPARE(Text, "EventList Error.");
    QCOMPARE(Caption, App.Title());
    QCOMPARE(Caption, "tst_application");
    QCOMPARE(Icon, QMessageBox::Critical);
    QCOMPARE(Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(!QApplication::activeModalWidget());
    QTRY_VERIFY(LoopWentOn);
}

QTEST_MAIN(tst_Application)
#include "tst_application.moc"
