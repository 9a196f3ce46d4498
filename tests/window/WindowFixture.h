// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "tests/support/ReportLog.h"

#include "platform/controls/Control.h"
#include "ui/Hueloopu.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QTest>

// A shown main window with its reports captured, made afresh for every test function.
class WindowFixture
{
public:
    WindowFixture()
    {
        Form = createForm<TFrmHueloop>();
        FrmHueloop = Form;
        Form->show();
        Form->activateWindow();
        Exposed = QTest::qWaitForWindowExposed(Form);
    }
    // The same over a main window made by the application, which frees it when its loop ends.
    explicit WindowFixture(TFrmHueloop *MainForm) : Form(MainForm), FOwned(false)
    {
        FrmHueloop = Form;
        Form->show();
        Form->activateWindow();
        Exposed = QTest::qWaitForWindowExposed(Form);
    }
    ~WindowFixture()
    {
        if (Form && FOwned)
            Form->Free();
        FrmHueloop = nullptr;
    }

    // ---- what a user does

    // Real presses through the mouse, one per letter: G, Y or R.
    void press(const QString &Colours)
    {
        for (QChar C : Colours)
            QTest::mouseClick(colourButton(Form, C), Qt::LeftButton);
    }
    static TButton *colourButton(TFrmHueloop *Form, QChar Letter)
    {
        return Letter == u'G' ? Form->BtnGreen : Letter == u'Y' ? Form->BtnYellow : Form->BtnRed;
    }

    // A mouse click on strip Index, which must be in view.
    void clickStrip(int Index)
    {
        QTest::mouseClick(Form->ListBoxShowEvents->viewport(), Qt::LeftButton, {},
                          stripPoint(Index, 20, -1));
    }

    // The Tab-key route to the list: from the last colour button, Tab moves the focus on to it.
    void focusList()
    {
        if (QApplication::focusWidget() == Form->ListBoxShowEvents)
            return;
        Form->BtnRed->setFocus(Qt::TabFocusReason);
        QTest::keyClick(Form->BtnRed, Qt::Key_Tab);
    }

    void pressDelete()
    {
        focusList();
        QTest::keyClick(Form->ListBoxShowEvents, Qt::Key_Delete);
    }

    // The pointer resting on strip Index, as the toolkit tells the list when a tooltip is due.
    void hoverStrip(int Index)
    {
        const QPoint At = stripPoint(Index, 20, -1);
        QWidget *View = Form->ListBoxShowEvents->viewport();
        QHelpEvent Help(QEvent::ToolTip, At, View->mapToGlobal(At));
        QApplication::sendEvent(View, &Help);
    }

    void pressPlay() { QTest::mouseClick(Form->BtnPlayEvents, Qt::LeftButton); }
    void pressClear() { QTest::mouseClick(Form->BtnClearEvents, Qt::LeftButton); }

    // A tick as the timer delivers it, through the platform's dispatch, so that playback moves
    // on without half a second's wait per event. The timer ticks only while it is on.
    bool tick() { return tick(Form); }
    static bool tick(TFrmHueloop *Form)
    {
        TTimer *Timer = Form->TimerPlayBack;
        if (!Timer->Enabled())
            return false;
        dispatchNotification(Timer, [Timer] { Timer->OnTimer(Timer); });
        return true;
    }

    // Play Events, then ticks until playback stops by itself; false (with a warning) if it is
    // still on after one tick per event and one more.
    bool playToEnd()
    {
        pressPlay();
        const int Most = Form->Recorder()->Count() + 1;
        for (int Ticks = 0; Ticks < Most; ++Ticks)
            tick();
        if (!Form->TimerPlayBack->Enabled())
            return true;
        qWarning("playback still on after %d ticks", Most);
        return false;
    }

    // Steps as a user takes them, separated by spaces: colour letters press those buttons
    // ("GYR"), "strip2" clicks strip 2 (counted from 0), "play" runs Play Events to its end,
    // "start" presses Play Events and leaves playback running, "tick" is one tick of its timer,
    // "clear" presses Clear Events, "delete" presses Delete in the list, "below" clicks the list
    // a strip's height below its last strip. False if a step could not be taken (a tick with the
    // timer off, or playback that does not end). tst_accessibility speaks the same words, through
    // the two readers below, and adds its own for keys.
    bool act(const QString &Steps)
    {
        for (const QString &Step : Steps.split(u' ', Qt::SkipEmptyParts)) {
            if (const int Strip = stripOf(Step); Strip >= 0)
                clickStrip(Strip);
            else if (Step == u"play") {
                if (!playToEnd())
                    return false;
            } else if (Step == u"start")
                pressPlay();
            else if (Step == u"tick") {
                if (!tick()) {
                    qWarning("tick with the playback timer off");
                    return false;
                }
            } else if (Step == u"clear")
                pressClear();
            else if (Step == u"delete")
                pressDelete();
            else if (Step == u"below")
                clickStrip(Form->ListBoxShowEvents->Items.Count() + 1);
            else if (isColours(Step))
                press(Step);
            else {
                qWarning("no such step: %s", qPrintable(Step));
                return false;
            }
        }
        return true;
    }

    // The strip a "stripN" step clicks; -1 for any other step.
    static int stripOf(const QString &Step)
    {
        if (!Step.startsWith(u"strip"))
            return -1;
        bool Number = false;
        const int Index = QStringView(Step).mid(5).toInt(&Number);
        return Number && Index >= 0 ? Index : -1;
    }
    // Whether Step is a run of colour letters, one press each.
    static bool isColours(const QString &Step)
    {
        return !Step.isEmpty()
            && Step.count(u'G') + Step.count(u'Y') + Step.count(u'R') == Step.size();
    }

    // ---- what the screen shows

    // (X, Y) within strip Index, in the list's viewport; -1 for the middle. Strips are placed by
    // the list's own ItemHeight() and TopIndex().
    QPoint stripPoint(int Index, int X = -1, int Y = -1) const
    {
        return stripPoint(Form, Index, X, Y);
    }
    static QPoint stripPoint(const TFrmHueloop *Form, int Index, int X = -1, int Y = -1)
    {
        const TListBox *List = Form->ListBoxShowEvents;
        const int Height = List->ItemHeight();
        return QPoint(X < 0 ? List->viewport()->width() / 2 : X,
                      (Index - List->TopIndex()) * Height + (Y < 0 ? Height / 2 : Y));
    }

    // Lets the window do the paints it has asked for, as it would in a moment on its own.
    static void settle() { QCoreApplication::processEvents(); }

    // The window as the screen shows it now. Reading it paints nothing (unlike QWidget::grab(),
    // which paints afresh), so a paint that never happened shows as the old picture.
    QImage screenShot() const { return Form->screen()->grabWindow(Form->winId()).toImage(); }

    // What the screen shows now at Pos within Widget (logical pixels).
    QColor screenPixel(const QWidget *Widget, QPoint Pos) const
    {
        const QImage Shot = screenShot();
        return Shot.pixelColor(Widget->mapTo(Form, Pos) * Shot.devicePixelRatio());
    }
    // The same once the window's pending paints are done: what a user sees a moment later.
    QColor pixel(const QWidget *Widget, QPoint Pos) const
    {
        settle();
        return screenPixel(Widget, Pos);
    }

    // The colour on screen at the middle of strip Index, or at (X, Y) within it, once pending
    // paints are done.
    QColor stripPixel(int Index, int X = -1, int Y = -1) const
    {
        settle();
        return screenStripPixel(Index, X, Y);
    }
    // The same at this very moment, with nothing painted first: for what must show at once.
    QColor screenStripPixel(int Index, int X = -1, int Y = -1) const
    {
        return screenPixel(Form->ListBoxShowEvents->viewport(), stripPoint(Index, X, Y));
    }
    // What the list draws when it next paints, whether or not that is on screen yet. Only for
    // checks that are about the next paint, never about what a user sees now.
    QColor nextPaintStripPixel(int Index, int X = -1, int Y = -1) const
    {
        const QImage Fresh = Form->ListBoxShowEvents->viewport()->grab().toImage();
        return Fresh.pixelColor(stripPoint(Index, X, Y) * Fresh.devicePixelRatio());
    }

    // Whether the whole of strip Index lies within the list's view, placed by ItemHeight().
    bool stripWhollyInView(int Index) const
    {
        const TListBox *List = Form->ListBoxShowEvents;
        const int Top = stripPoint(Index, 0, 0).y();
        return Top >= 0 && Top + List->ItemHeight() <= List->viewport()->height();
    }
    // The first and the last strip that show whole in the view, as a user counts them.
    int firstStripInView() const { return Form->ListBoxShowEvents->TopIndex(); }
    int lastStripInView() const
    {
        int Last = firstStripInView();
        while (Last + 1 < Form->ListBoxShowEvents->Items.Count() && stripWhollyInView(Last + 1))
            ++Last;
        return Last;
    }

    // What a screen reader reads as Object's name; empty for an object it cannot see.
    static QString accessibleName(QObject *Object)
    {
        QAccessibleInterface *Interface = QAccessible::queryAccessibleInterface(Object);
        return Interface ? Interface->text(QAccessible::Name) : QString();
    }

    // ---- what was recorded

    // The recorded presses as colour letters (G, Y, R; ? for anything else), read from the
    // recorder's handlers and from the colours of the list's brushes.
    QString recordedColours() const
    {
        const TDEventRecorder *Recorder = Form->Recorder();
        QString Colours;
        for (int I = 0; I < Recorder->Count(); ++I) {
            const TNotifyEvent &Handler = static_cast<TClickItem *>(Recorder->Items(I))->FOnClick;
            Colours += Handler == Form->BtnGreen->OnClick ? u'G'
                : Handler == Form->BtnYellow->OnClick     ? u'Y'
                : Handler == Form->BtnRed->OnClick        ? u'R'
                                                          : u'?';
        }
        return Colours;
    }
    QString stripColours() const
    {
        QString Colours;
        for (int I = 0; I < Form->ListBoxShowEvents->Items.Count(); ++I)
            Colours +=
                letterOf(static_cast<const TBrush *>(Form->ListBoxShowEvents->Items.Objects(I)));
        return Colours;
    }
    static QChar letterOf(const TBrush *Brush) { return Brush ? letterOf(Brush->Color) : u'?'; }

    // ---- colour letters: the one mapping between the letters that steps and checks use and
    // the colours a user sees. Any other colour reads as '-' (the panel's button face before
    // the first press), and any other letter stands for the button face.

    static TColor colourOf(QChar Letter)
    {
        return Letter == u'G' ? clLime
            : Letter == u'Y'  ? clYellow
            : Letter == u'R'  ? clRed
                              : clBtnFace;
    }
    // As the screen shows it.
    static QColor shownColourOf(QChar Letter) { return toQColor(colourOf(Letter)); }
    static QChar letterOf(TColor Colour)
    {
        return Colour == clLime ? u'G' : Colour == clYellow ? u'Y' : Colour == clRed ? u'R' : u'-';
    }

    TFrmHueloop *Form = nullptr;
    bool Exposed = false;
    ReportLog Log;

private:
    bool FOwned = true;
};
