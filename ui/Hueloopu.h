// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "platform/controls/Brush.h"
#include "platform/controls/Button.h"
#include "platform/controls/Form.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/Panel.h"
#include "platform/controls/Timer.h"
#include "recorder/EvRecorder.h"

#include <cstdint>

// The one window: three colour buttons that paint a panel and are recorded, the list of
// recorded presses, and playback.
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
    void ListBoxShowEventsKeyDown(TObject *Sender, std::uint16_t &Key, TShiftState Shift);
    void ListBoxShowEventsGetItemText(TObject *Sender, int Index, QString &Text);
    void BtnClearEventsClick(TObject *Sender);
    void BtnPlayEventsClick(TObject *Sender);
    void TimerPlayBackTimer(TObject *Sender);

    // Read-only views of the window's state, for whoever drives the window from outside.
    std::int32_t Current() const { return FCurrent; }
    const TDEventRecorder *Recorder() const { return FRecorder; }

private:
    void CreateComponents();
    // Paints the panel in Colour at once.
    void paintPanel(TColor Colour);
    void RecordClick(TObject *Button);
    // Appends a strip of Brush's colour and paints it at once if it is in view; a strip that
    // cannot be painted is taken back.
    void AppendStrip(TBrush *Brush);
    // The caption of the button whose colour strip Index shows; empty for none.
    QString ColourOf(int Index) const;
    void AnnounceRecorded() noexcept;
    // Says what Build returns. Words come after the work is done, so words that cannot be built
    // or said for lack of memory are dropped: a screen reader misses one sentence, and the user
    // loses nothing.
    template <class Words>
    void announce(Words &&Build) noexcept
    {
        try {
            Announce(Build());
        } catch (...) {}
    }
    // Take back the half of a press that got through when the other half failed.
    void DropNewestEvent();
    void DropNewestStrip();

    TDEventRecorder *FRecorder = nullptr;
    std::int32_t FCurrent = 0;
    TBrush *FGreenBrush = nullptr;
    TBrush *FRedBrush = nullptr;
    TBrush *FYellowBrush = nullptr;
};

extern TFrmHueloop *FrmHueloop;
