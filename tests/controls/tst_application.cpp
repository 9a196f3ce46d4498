// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "tests/support/ErrorBoxes.h"
#include "tests/support/ProcStatus.h"
#include "tests/support/ReportLog.h"

#include "platform/controls/Control.h"
#include "platform/controls/Timer.h"
#include "platform/memory/Memory.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

// A handler that fails in the way it is told to.
class TThrower : public TObject
{
public:
    void Fail(TObject *)
    {
        ++Calls;
        if (Kind == "Exception")
            throw Exception("Broken");
        if (Kind == "EListError")
            throw EListError("EventList Error");
        if (Kind == "bad_alloc")
            throw std::bad_alloc();
        if (Kind == "runtime_error")
            throw std::runtime_error("Standard failure");
        if (Kind == "int")
            throw 7;
    }

    QString Kind;
    int Calls = 0;
};

// The bytes a data cap counts of this process now.
rlim_t dataInUse()
{
    return rlim_t(statusBytes("VmData"));
}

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
    void everyReportIsShown_data();
    void everyReportIsShown();
    void largeFillFinishesWhenNoThreadCanStart();

private:
    TApplication App;
};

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
    ReportLog Log;
    TThrower Thrower;
    Thrower.Kind = kind;
    TButton Button(nullptr);
    Button.OnClick = TNotifyEvent(&Thrower, &TThrower::Fail);
    Button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Button));

    QTest::mouseClick(&Button, Qt::LeftButton);
    QCOMPARE(Log.Messages, QStringList{shown});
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
    QTRY_VERIFY(Log.Messages.size() >= 3);
    Timer.SetEnabled(false);
    QCOMPARE(Log.Senders.first(), &Timer);
    QCOMPARE(Log.Messages.first(), "EventList Error.");
}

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
        Text = Box->text();
        Caption = Box->windowTitle();
        Icon = Box->icon();
        Buttons = Box->standardButtons();
        QTest::mouseClick(Box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    Button.click();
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

void tst_Application::everyReportIsShown_data()
{
    QTest::addColumn<bool>("whileClosing");
    QTest::addRow("a report while the box shows") << false;
    // Hidden already, its loop not yet ended: as when a playback tick fails just after OK.
    QTest::addRow("a report while the box closes") << true;
}

void tst_Application::everyReportIsShown()
{
    QFETCH(bool, whileClosing);
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^QDialog::exec")));
    TThrower Thrower;
    Thrower.Kind = "EListError";
    TButton Button(nullptr);
    Button.OnClick = TNotifyEvent(&Thrower, &TThrower::Fail);
    // A window of the program's is active, and becomes so again as a box closes.
    Button.show();
    QApplication::setActiveWindow(&Button);
    QVERIFY(QTest::qWaitForWindowActive(&Button));
    ErrorBoxes Boxes;
    const auto FailAgain = [&](int Box) {
        if (Box != 0)
            return;
        Thrower.Kind = "Exception";
        Button.click();
    };
    (whileClosing ? Boxes.WhileClosing : Boxes.WhileShown) = FailAgain;

    Button.click();
    QCOMPARE(Thrower.Calls, 2);
    QCOMPARE(Boxes.Messages, (QStringList{"EventList Error.", "Broken."}));
    QVERIFY(!QApplication::activeModalWidget());

    // The one box, made for the first report, serves the next report as before.
    Boxes.WhileShown = Boxes.WhileClosing = nullptr;
    Button.click();
    QCOMPARE(Boxes.Messages.size(), 3);
}

// The raster engine splits a large fill across the thread pool and waits for every part. Under
// a cap that refuses a new thread's stack, the fill still finishes, on the threads the program
// started while memory was plenty; otherwise the window would wait for good.
void tst_Application::largeFillFinishesWhenNoThreadCanStart()
{
    if (!MemoryReserve::OwnAllocator)
        QSKIP("a sanitizer's allocator maps its own memory, which a data cap would refuse");
    QImage Image(600, 900, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::white);
    rlimit Old{};
    getrlimit(RLIMIT_DATA, &Old);
    // A thread's stack alone is several MiB: with 1 MiB to spare, no thread can start.
    const rlimit Capped{dataInUse() + (rlim_t(1) << 20), Old.rlim_max};
    QVERIFY(setrlimit(RLIMIT_DATA, &Capped) == 0);
    {
        QPainter Painter(&Image);
        // Half-transparent, so that it is blended span by span, the work that is split.
        Painter.fillRect(Image.rect(), QColor(0, 255, 0, 128));
    }
    setrlimit(RLIMIT_DATA, &Old);
    QCOMPARE(Image.pixelColor(300, 450), QColor(127, 255, 127));
    QCOMPARE(Image.pixelColor(599, 899), QColor(127, 255, 127));
}

QTEST_MAIN(tst_Application)
#include "tst_application.moc"
