// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "platform/controls/Control.h"
#include "platform/controls/Form.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/Timer.h"
#include "recorder/EvRecorder.h"

#include <array>
#include <cstdint>

// Colour buttons paint a panel and are recorded; the list shows the presses and plays them back.
class TFrmHueloop : public TForm
{
    Q_OBJECT

public:
    TFrmHueloop();

    // Components, made by the layout and owned by the window.
    TPanel *Panel1;
    TPanel *Panel2;
    TPanel *Panel3;
    TPanel *PanelPaint;
    TButton *BtnPlayEvents;
    TButton *BtnClearEvents;
    TButton *BtnGreen;
    TButton *BtnYellow;
    TButton *BtnRed;
    TTimer *TimerPlayBack;
    TListBox *ListBoxShowEvents;

    void FormCreate(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void BtnGreenClick(TObject *Sender);
    void BtnYellowClick(TObject *Sender);
    void BtnRedClick(TObject *Sender);
    void ListBoxShowEventsDrawItem(TWinControl *Control, int Index, const TRect &Rect,
                                   TOwnerDrawState State);
    void ListBoxShowEventsClick(TObject *Sender);
    void ListBoxShowEventsKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void ListBoxShowEventsGetItemText(TObject *Sender, int Index, QString &Text);
    void BtnClearEventsClick(TObject *Sender);
    void BtnPlayEventsClick(TObject *Sender);
    void TimerPlayBackTimer(TObject *Sender);

    // For whoever drives the window from outside.
    std::int32_t Current() const { return FCurrent; }
    const TDEventRecorder *Recorder() const { return FRecorder; }

private:
    // A colour button's row of the colour table, also its strips' brush (Hueloopu.cpp).
    class TColourRow;

    void CreateComponents();
    // A real press (Sender is the button, not a replay) is also recorded and announced.
    void pressColour(TColourRow &Colour, TObject *Sender);
    void paintPanel(TColor Colour);
    void RecordClick(TButton *Button);
    // Painted at once if it is in view.
    void AppendStrip(TColourRow *Colour);
    // Null for none. Asks for no memory, so it can be read between the halves of a deletion.
    const TColourRow *stripColour(int Index) const;
    // Empty for none.
    static QString nameOf(const TColourRow *Colour);
    // Words come after the work, so words lost for lack of memory cost a screen reader one
    // sentence and the user nothing.
    template <class Words>
    void announce(Words &&Build, void (TForm::*Say)(const QString &) = &TForm::Announce) noexcept;

    TDEventRecorder *FRecorder = nullptr;
    std::int32_t FCurrent = 0;
    // A row per colour button, made in FormCreate and freed in FormDestroy.
    enum { Green, Yellow, Red };
    std::array<TColourRow *, 3> FColours{};
};

extern TFrmHueloop *FrmHueloop;
