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
    void ListBoxShowEventsKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void ListBoxShowEventsGetItemText(TObject *Sender, int Index, QString &Text);
    void BtnClearEventsClick(TObject *Sender);
    void BtnPlayEventsClick(TObject *Sender);
    void TimerPlayBackTimer(TObject *Sender);

    // Read-only views of the window's state, for whoever drives the window from outside.
    std::int32_t Current() const { return FCurrent; }
    const TDEventRecorder *Recorder() const { return FRecorder; }

private:
    // One colour button's row of the colour table, also the brush its strips are drawn with
    // (Hueloopu.cpp).
    class TColourRow;

    void CreateComponents();
    // What every colour button does: paints the panel in its colour and, when Sender is the
    // button itself (a real press, not a replay), records the press and tells a screen reader.
    void pressColour(TColourRow &Colour, TObject *Sender);
    // Paints the panel in Colour at once.
    void paintPanel(TColor Colour);
    // Records Button's click handler as the newest event.
    void RecordClick(TButton *Button);
    // Appends a strip of Colour and paints it at once if it is in view.
    void AppendStrip(TColourRow *Colour);
    // The colour strip Index is drawn in; null for none. Asks for no memory, so it can be read
    // between the two halves of a deletion.
    const TColourRow *stripColour(int Index) const;
    // What a screen reader calls Colour; empty for none.
    static QString nameOf(const TColourRow *Colour);
    // Says what Build returns. Words come after the work is done, so words that cannot be built
    // or said for lack of memory are dropped: a screen reader misses one sentence, and the user
    // loses nothing.
    template <class Words>
    void announce(Words &&Build) noexcept;

    TDEventRecorder *FRecorder = nullptr;
    std::int32_t FCurrent = 0;
    // The colour table, a row per colour button, made in FormCreate and freed in FormDestroy.
    enum { Green, Yellow, Red };
    std::array<TColourRow *, 3> FColours{};
};

extern TFrmHueloop *FrmHueloop;
