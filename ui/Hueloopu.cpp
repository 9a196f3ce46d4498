// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "Hueloopu.h"

TFrmHueloop *FrmHueloop = nullptr;

void TFrmHueloop::FormCreate(TObject *)
{
    FRecorder = new TDEventRecorder;
    // The colour table: a press of Green records its event first, Yellow and Red their strip.
    FColours[Green] =
        new TColourBrush(BtnGreen, clLime, QT_TR_NOOP("Green"), TRecordOrder::EventFirst);
    FColours[Yellow] =
        new TColourBrush(BtnYellow, clYellow, QT_TR_NOOP("Yellow"), TRecordOrder::StripFirst);
    FColours[Red] = new TColourBrush(BtnRed, clRed, QT_TR_NOOP("Red"), TRecordOrder::StripFirst);
}

void TFrmHueloop::FormDestroy(TObject *)
{
    // The window is hidden by now, so no strip is drawn with a freed brush.
    delete FRecorder;
    for (TColourBrush *Colour : FColours)
        delete Colour;
}

// ---- colour buttons: a press paints and records; a replay (any other Sender) only paints

void TFrmHueloop::BtnGreenClick(TObject *Sender)
{
    pressColour(*FColours[Green], Sender);
}

void TFrmHueloop::BtnYellowClick(TObject *Sender)
{
    pressColour(*FColours[Yellow], Sender);
}

void TFrmHueloop::BtnRedClick(TObject *Sender)
{
    pressColour(*FColours[Red], Sender);
}

void TFrmHueloop::pressColour(TColourBrush &Colour, TObject *Sender)
{
    paintPanel(Colour.Color);
    if (Sender != Colour.Button)
        return;
    // A press is recorded whole or not at all: whichever half fails, the other is taken back.
    if (Colour.Order == TRecordOrder::EventFirst) {
        RecordClick(Colour.Button);
        try {
            AppendStrip(&Colour);
        } catch (...) {
            DropNewestEvent();
            throw;
        }
    } else {
        AppendStrip(&Colour);
        try {
            RecordClick(Colour.Button);
        } catch (...) {
            DropNewestStrip();
            throw;
        }
    }
    const int Count = ListBoxShowEvents->Items.Count();
    announce([&] {
        //: A press was recorded: %1 is its colour, %2 its position in the list.
        return tr("%1, recorded as event %2").arg(nameOf(&Colour)).arg(Count);
    });
}

void TFrmHueloop::paintPanel(TColor Colour)
{
    const TColor Previous = PanelPaint->Color();
    PanelPaint->SetColor(Colour);
    try {
        PanelPaint->Repaint();
    } catch (...) {
        // Not painted, not replayed: the panel keeps the colour it shows.
        try {
            PanelPaint->SetColor(Previous);
        } catch (...) {}
        throw;
    }
}

void TFrmHueloop::RecordClick(TButton *Button)
{
    TEventItem::Create<TClickItem>(FRecorder)->FOnClick = Button->OnClick;
}

void TFrmHueloop::AppendStrip(TColourBrush *Colour)
{
    ListBoxShowEvents->Items.AddObject(QString(), Colour);
    try {
        ListBoxShowEvents->Update();
    } catch (...) {
        DropNewestStrip();
        throw;
    }
}

// ---- what a screen reader is told; the strips and the panel say the same in their own words

const TColourBrush *TFrmHueloop::stripColour(int Index) const
{
    // Words never fail a handler, even if the list and the recorder have parted.
    if (Index < 0 || Index >= ListBoxShowEvents->Items.Count())
        return nullptr;
    return dynamic_cast<const TColourBrush *>(ListBoxShowEvents->Items.Objects(Index));
}

QString TFrmHueloop::nameOf(const TColourBrush *Colour)
{
    return Colour ? tr(Colour->Name) : QString();
}

void TFrmHueloop::DropNewestEvent()
{
    FRecorder->Delete(FRecorder->Count() - 1);
}

void TFrmHueloop::DropNewestStrip()
{
    ListBoxShowEvents->Items.Delete(ListBoxShowEvents->Items.Count() - 1);
}

// ---- the event list

void TFrmHueloop::ListBoxShowEventsDrawItem(TWinControl *Control, int Index, const TRect &Rect,
                                            TOwnerDrawState)
{
    auto *ListBox = static_cast<TListBox *>(Control);
    auto *Brush = static_cast<TBrush *>(ListBox->Items.Objects(Index));
    if (!Brush)
        return;
    ListBox->Canvas->Brush.Color = Brush->Color;
    ListBox->Canvas->FillRect(Rect);
    if (Index == FCurrent) {
        ListBox->Canvas->Brush.Color = clBlack;
        ListBox->Canvas->FrameRect(Rect);
    }
}

void TFrmHueloop::ListBoxShowEventsClick(TObject *Sender)
{
    FCurrent = ListBoxShowEvents->ItemIndex();
    ListBoxShowEvents->Repaint();
    ListBoxShowEvents->ItemTextsChanged();
    static_cast<TClickItem *>(FRecorder->Items(FCurrent))->FOnClick(Sender);
}

void TFrmHueloop::ListBoxShowEventsKeyDown(TObject *, std::uint16_t &Key, TShiftState)
{
    if (Key != VK_DELETE)
        return;
    FRecorder->Delete(FCurrent);
    const TColourBrush *Gone = stripColour(FCurrent);
    ListBoxShowEvents->Items.Delete(FCurrent);
    if (FCurrent > FRecorder->Count() - 1)
        FCurrent = FCurrent - 1;
    // The strips after it moved up, every count went down, and the current one may be another.
    ListBoxShowEvents->ItemTextsChanged();
    const int Count = ListBoxShowEvents->Items.Count();
    announce([&] {
        //: %1 is the colour of the event deleted.
        if (FCurrent < 0 || Count == 0)
            return tr("%1 deleted, no events left").arg(nameOf(Gone));
        //: %1 is the colour of the event deleted, %2 that of the one now current, %3 its
        //: position and %4 how many are left.
        return tr("%1 deleted, current is %2, event %3 of %4")
            .arg(nameOf(Gone), nameOf(stripColour(FCurrent)))
            .arg(FCurrent + 1)
            .arg(Count);
    });
}

// Strips show no text; this is what a screen reader and a strip's tooltip say instead.
void TFrmHueloop::ListBoxShowEventsGetItemText(TObject *, int Index, QString &Text)
{
    const QString Colour = nameOf(stripColour(Index));
    if (Colour.isEmpty())
        return;
    const int Count = ListBoxShowEvents->Items.Count();
    if (Index == FCurrent)
        //: The current event: %1 is its colour, %2 its position and %3 how many there are.
        Text = tr("%1, event %2 of %3, current").arg(Colour).arg(Index + 1).arg(Count);
    else
        //: %1 is an event's colour, %2 its position and %3 how many there are.
        Text = tr("%1, event %2 of %3").arg(Colour).arg(Index + 1).arg(Count);
}

void TFrmHueloop::BtnClearEventsClick(TObject *)
{
    FRecorder->Clear();
    ListBoxShowEvents->Items.Clear();
    announce([] { return tr("All events cleared"); });
}

// ---- playback: FCurrent is the position, and it runs exactly while the timer is on

void TFrmHueloop::BtnPlayEventsClick(TObject *)
{
    FCurrent = 0;
    ListBoxShowEvents->Repaint();
    ListBoxShowEvents->ItemTextsChanged();
    TimerPlayBack->SetEnabled(true);
}

void TFrmHueloop::TimerPlayBackTimer(TObject *Sender)
{
    TimerPlayBack->SetEnabled(false);
    if (FCurrent > FRecorder->Count() - 1) {
        announce([] { return tr("Playback finished"); });
        return;
    }
    ListBoxShowEvents->Repaint();
    static_cast<TClickItem *>(FRecorder->Items(FCurrent))->FOnClick(Sender);
    // The event is replayed: from here on, playback moves on and keeps its pace.
    announce([this] {
        //: %1 is an event's colour, %2 its position and %3 how many there are.
        return tr("%1, event %2 of %3")
            .arg(nameOf(stripColour(FCurrent)))
            .arg(FCurrent + 1)
            .arg(FRecorder->Count());
    });
    FCurrent = FCurrent + 1;
    ListBoxShowEvents->ItemTextsChanged();
    TimerPlayBack->SetEnabled(true);
}
