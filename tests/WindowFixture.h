#pragma once

#include "ReportLog.h"

#include "ui/Hueloopu.h"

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
    ~WindowFixture()
    {
        if (Form)
            Form->Free();
        FrmHueloop = nullptr;
    }

    // Real presses through the mouse, one per letter: G, Y or R.
    void press(const QString &Colours)
    {
        for (QChar C : Colours)
            QTest::mouseClick(C == u'G'       ? Form->BtnGreen
                                  : C == u'Y' ? Form->BtnYellow
                                              : Form->BtnRed,
                              Qt::LeftButton);
    }

    // The colour on screen at the middle of strip Index, or at (X, Y) within it.
    QColor stripPixel(int Index, int X = -1, int Y = 8) const
    {
        QWidget *View = Form->ListBoxShowEvents->viewport();
        const QImage Image = View->grab().toImage();
        const int Top = (Index - Form->ListBoxShowEvents->TopIndex()) * 16;
        return Image.pixelColor(X < 0 ? View->width() / 2 : X, Top + Y);
    }

    // The recorded presses as colour letters (G, Y, R; ? for anything else), read from the
    // recorder's handlers and from the list's brushes.
    QString recordedColours() const
    {
        QString Colours;
        for (int I = 0; I < Form->Recorder()->Count(); ++I) {
            const TNotifyEvent &Handler =
                static_cast<const TClickItem *>(Form->Recorder()->Items(I))->FOnClick;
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
        for (int I = 0; I < Form->ListBoxShowEvents->Items.Count(); ++I) {
            const auto *Brush =
                dynamic_cast<const TBrush *>(Form->ListBoxShowEvents->Items.Objects(I));
            const TColor Colour = Brush ? Brush->Color : clBlack;
            Colours += Colour == clLime ? u'G'
                : Colour == clYellow    ? u'Y'
                : Colour == clRed       ? u'R'
                                        : u'?';
        }
        return Colours;
    }

    // What the screen shows at that place now: unlike grab(), nothing is painted afresh.
    QColor screenStripPixel(int Index, int X = -1, int Y = 8) const
    {
        TListBox *List = Form->ListBoxShowEvents;
        const QPoint Origin = List->viewport()->mapTo(Form, QPoint(0, 0));
        const int Top = (Index - List->TopIndex()) * 16;
        const QImage Shot = Form->screen()->grabWindow(Form->winId()).toImage();
        return Shot.pixelColor(Origin.x() + (X < 0 ? List->viewport()->width() / 2 : X),
                               Origin.y() + Top + Y);
    }

    TFrmHueloop *Form = nullptr;
    bool Exposed = false;
    ReportLog Log;
};
