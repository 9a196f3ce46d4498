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

#include <array>
#include <cstdint>

// How a real press of a colour button is recorded: its event first and then its strip, or the
// strip first. Either way the press is recorded whole or not at all.
enum class TRecordOrder { EventFirst, StripFirst };

// One colour button's row of the window's colour table, and the brush its strips are drawn
// with: the button, the colour a press paints (the brush's Color), the name a screen reader
// gives the colour, and the order a real press is recorded in. Strips refer to it, so a strip is
// read out by the colour it is drawn in.
class TColourBrush : public TBrush
{
public:
    TColourBrush(TButton *AButton, TColor AColor, const char *AName, TRecordOrder AOrder)
        : Button(AButton), Name(AName), Order(AOrder)
    {
        Color = AColor;
    }

    TButton *const Button;
    // As marked for translation; TFrmHueloop::tr gives it in the user's language.
    const char *const Name;
    const TRecordOrder Order;
};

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
    // What every colour button does: paints the panel in its colour and, when Sender is the
    // button itself (a real press, not a replay), records the press and tells a screen reader.
    void pressColour(TColourBrush &Colour, TObject *Sender);
    // Paints the panel in Colour at once.
    void paintPanel(TColor Colour);
    // Records Button's click handler as the newest event.
    void RecordClick(TButton *Button);
    // Appends a strip of Colour and paints it at once if it is in view; a strip that cannot be
    // painted is taken back.
    void AppendStrip(TColourBrush *Colour);
    // The colour strip Index is drawn in; null for none. Asks for no memory, so it can be read
    // between the two halves of a deletion.
    const TColourBrush *stripColour(int Index) const;
    // What a screen reader calls Colour; empty for none.
    static QString nameOf(const TColourBrush *Colour);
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
    // The colour table, a row per colour button, made in FormCreate and freed in FormDestroy.
    enum TColourRow { Green, Yellow, Red };
    std::array<TColourBrush *, 3> FColours{};
};

extern TFrmHueloop *FrmHueloop;
