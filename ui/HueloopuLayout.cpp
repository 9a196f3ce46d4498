// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

// The window's fixed layout, in pixels as designed for 96 dots per inch.
#include "Hueloopu.h"
#include "HueloopuIcon.h"

#include <QFont>

namespace {

void setBevels(TPanel *Panel)
{
    Panel->BevelOuter = bvLowered;
    Panel->BevelInner = bvRaised;
}

TButton *makeButton(QWidget *Parent, const char *Caption, int Left, int Top, int Width)
{
    auto *Button = new TButton(Parent);
    Button->setText(QString::fromLatin1(Caption));
    Button->SetBounds(Left, Top, Width, 33);
    return Button;
}

} // namespace

TFrmHueloop::TFrmHueloop()
{
    CreateComponents();
}

void TFrmHueloop::CreateComponents()
{
    SetCaption(QStringLiteral("Hueloop"));
    setWindowIcon(appIcon());
    SetClientBounds(212, 125, 294, 207);
    // Any smaller and the panels cut off buttons and the list: the window grows, not shrinks.
    setMinimumSize(294, 207);
    // Stands in for the "System" font: the desktop's own face, 13 pixels high, no style.
    QFont Font = font();
    Font.setPixelSize(13);
    setFont(Font);
    OnCreate = TNotifyEvent(this, &TFrmHueloop::FormCreate);
    OnDestroy = TNotifyEvent(this, &TFrmHueloop::FormDestroy);

    // Made in tab order, which is also the toolkit's focus order.
    Panel2 = new TPanel(this);
    Panel2->SetBounds(0, 154, 294, 53);
    setBevels(Panel2);
    BtnPlayEvents = makeButton(Panel2, "Play Events", 12, 12, 121);
    BtnPlayEvents->OnClick = TNotifyEvent(this, &TFrmHueloop::BtnPlayEventsClick);
    BtnClearEvents = makeButton(Panel2, "Clear Events", 152, 12, 109);
    BtnClearEvents->OnClick = TNotifyEvent(this, &TFrmHueloop::BtnClearEventsClick);

    Panel3 = new TPanel(this);
    Panel3->SetBounds(0, 0, 109, 154);
    setBevels(Panel3);
    BtnGreen = makeButton(Panel3, "Green", 10, 16, 89);
    BtnGreen->OnClick = TNotifyEvent(this, &TFrmHueloop::BtnGreenClick);
    BtnYellow = makeButton(Panel3, "Yellow", 10, 60, 89);
    BtnYellow->OnClick = TNotifyEvent(this, &TFrmHueloop::BtnYellowClick);
    BtnRed = makeButton(Panel3, "Red", 10, 104, 89);
    BtnRed->OnClick = TNotifyEvent(this, &TFrmHueloop::BtnRedClick);

    Panel1 = new TPanel(this);
    Panel1->SetBounds(109, 0, 140, 154);
    setBevels(Panel1);
    PanelPaint = new TPanel(Panel1);
    PanelPaint->SetBounds(32, 44, 77, 65);
    PanelPaint->setAccessibleName(tr("Colour"));

    ListBoxShowEvents = new TListBox(this);
    ListBoxShowEvents->SetBounds(249, 0, 45, 154);
    ListBoxShowEvents->setAccessibleName(tr("Recorded events"));
    ListBoxShowEvents->SetColor(clBtnFace);
    ListBoxShowEvents->SetItemHeight(16);
    ListBoxShowEvents->OnClick = TNotifyEvent(this, &TFrmHueloop::ListBoxShowEventsClick);
    ListBoxShowEvents->OnDrawItem = TDrawItemEvent(this, &TFrmHueloop::ListBoxShowEventsDrawItem);
    ListBoxShowEvents->OnKeyDown = TKeyEvent(this, &TFrmHueloop::ListBoxShowEventsKeyDown);
    ListBoxShowEvents->OnGetItemText =
        TItemTextEvent(this, &TFrmHueloop::ListBoxShowEventsGetItemText);

    TimerPlayBack = new TTimer(this);
    TimerPlayBack->SetEnabled(false);
    TimerPlayBack->SetInterval(500);
    TimerPlayBack->OnTimer = TNotifyEvent(this, &TFrmHueloop::TimerPlayBackTimer);

    Panel2->SetAlign(alBottom);
    Panel3->SetAlign(alLeft);
    Panel1->SetAlign(alLeft);
    ListBoxShowEvents->SetAlign(alClient);
}
