// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "Hueloopu.h"

TFrmHueloop *FrmHueloop = nullptr;

namespace {

// Which half of a real press is recorded first; either way it is all or nothing.
enum class RecordOrder { EventFirst, StripFirst };

} // namespace

// A press paints the brush's Color. Strips carry the row as their brush, so a strip is read out
// by the colour it is drawn in.
class TFrmHueloop::TColourRow : public TBrush
{
public:
    TColourRow(TButton *AButton, TColor AColor, RecordOrder AOrder) : Button(AButton), Order(AOrder)
    {
        Color = AColor;
    }

    TButton *const Button;
    const RecordOrder Order;
};

template <class Words>
void TFrmHueloop::announce(Words &&Build, void (TForm::*Say)(const QString &)) noexcept
{
    try {
        (this->*Say)(Build());
    } catch (...) {}
}

void TFrmHueloop::FormCreate(TObject *)
{
    FRecorder = new TDEventRecorder;
    // Green records its event first, Yellow and Red their strip.
    FColours[Green] = new TColourRow(BtnGreen, clLime, RecordOrder::EventFirst);
    FColours[Yellow] = new TColourRow(BtnYellow, clYellow, RecordOrder::StripFirst);
    FColours[Red] = new TColourRow(BtnRed, clRed, RecordOrder::StripFirst);
}

void TFrmHueloop::FormDestroy(TObject *)
{
    // The window is hidden by now, so no strip is drawn with a freed brush.
    delete FRecorder;
    for (TColourRow *Colour : FColours)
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

void TFrmHueloop::pressColour(TColourRow &Colour, TObject *Sender)
{
    paintPanel(Colour.Color);
    if (Sender != Colour.Button)
        return;
    const int Events = FRecorder->Count();
    const int Strips = ListBoxShowEvents->Items.Count();
    try {
        if (Colour.Order == RecordOrder::EventFirst) {
            RecordClick(Colour.Button);
            AppendStrip(&Colour);
        } else {
            AppendStrip(&Colour);
            RecordClick(Colour.Button);
        }
    } catch (...) {
        // All or nothing: take back whatever got through.
        if (ListBoxShowEvents->Items.Count() > Strips)
            ListBoxShowEvents->Items.Delete(Strips);
        if (FRecorder->Count() > Events)
            FRecorder->Delete(Events);
        throw;
    }
    // Every strip's count of events, and perhaps which one is current, changed with the press.
    ListBoxShowEvents->RefreshItemTexts();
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
        PanelPaint->RepaintNow();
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

void TFrmHueloop::AppendStrip(TColourRow *Colour)
{
    ListBoxShowEvents->Items.AddObject(QString(), Colour);
    ListBoxShowEvents->PaintPendingNow();
}

// ---- what a screen reader is told

const TFrmHueloop::TColourRow *TFrmHueloop::stripColour(int Index) const
{
    // Words never fail a handler, even if the list and the recorder have parted.
    if (Index < 0 || Index >= ListBoxShowEvents->Items.Count())
        return nullptr;
    return dynamic_cast<const TColourRow *>(ListBoxShowEvents->Items.Objects(Index));
}

QString TFrmHueloop::nameOf(const TColourRow *Colour)
{
    return Colour ? colourName(Colour->Color) : QString();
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
    const int Previous = FCurrent;
    FCurrent = ListBoxShowEvents->ItemIndex();
    ListBoxShowEvents->RepaintNow();
    // Only the strip that was current and the one that is now say something new.
    ListBoxShowEvents->RefreshItemTexts({Previous, FCurrent});
    static_cast<TClickItem *>(FRecorder->Items(FCurrent))->FOnClick(Sender);
}

void TFrmHueloop::ListBoxShowEventsKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key != Qt::Key_Delete)
        return;
    FRecorder->Delete(FCurrent);
    const TColourRow *Gone = stripColour(FCurrent);
    ListBoxShowEvents->Items.Delete(FCurrent);
    if (FCurrent > FRecorder->Count() - 1)
        FCurrent = FCurrent - 1;
    // The strips after it moved up, every count went down, and the current one may be another.
    ListBoxShowEvents->RefreshItemTexts();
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
    const int Previous = FCurrent;
    FCurrent = 0;
    ListBoxShowEvents->RepaintNow();
    ListBoxShowEvents->RefreshItemTexts({Previous, FCurrent});
    TimerPlayBack->SetEnabled(true);
}

void TFrmHueloop::TimerPlayBackTimer(TObject *Sender)
{
    TimerPlayBack->SetEnabled(false);
    if (FCurrent > FRecorder->Count() - 1) {
        announce([] { return tr("Playback finished"); });
        return;
    }
    ListBoxShowEvents->RepaintNow();
    static_cast<TClickItem *>(FRecorder->Items(FCurrent))->FOnClick(Sender);
    // The event is replayed: from here on, playback moves on and keeps its pace. Its colour
    // alone, as a status, is said within the step, so a screen reader never falls behind.
    announce([this] { return nameOf(stripColour(FCurrent)); }, &TForm::AnnounceStatus);
    FCurrent = FCurrent + 1;
    ListBoxShowEvents->RefreshItemTexts({FCurrent - 1, FCurrent});
    TimerPlayBack->SetEnabled(true);
}
