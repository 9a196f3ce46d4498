// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "Hueloopu.h"

TFrmHueloop *FrmHueloop = nullptr;

void TFrmHueloop::FormCreate(TObject *)
{
    FRecorder = new TDEventRecorder;
    FGreenBrush = new TBrush;
    FRedBrush = new TBrush;
    FYellowBrush = new TBrush;
    FGreenBrush->Color = clLime;
    FRedBrush->Color = clRed;
    FYellowBrush->Color = clYellow;
}

void TFrmHueloop::FormDestroy(TObject *)
{
    // The window is hidden by now, so no strip is drawn with a freed brush.
    delete FRecorder;
    delete FGreenBrush;
    delete FYellowBrush;
    delete FRedBrush;
}

// ---- colour buttons: a press paints and records; a replay (any other Sender) only paints

void TFrmHueloop::BtnGreenClick(TObject *Sender)
{
    paintPanel(clLime);
    if (Sender != BtnGreen)
        return;
    RecordClick(BtnGreen);
    try {
        AppendStrip(FGreenBrush);
    } catch (...) {
        // A press is recorded whole or not at all: no event without its strip.
        DropNewestEvent();
        throw;
    }
    AnnounceRecorded();
}

void TFrmHueloop::BtnYellowClick(TObject *Sender)
{
    paintPanel(clYellow);
    if (Sender != BtnYellow)
        return;
    AppendStrip(FYellowBrush);
    try {
        RecordClick(BtnYellow);
    } catch (...) {
        // A press is recorded whole or not at all: no strip without its event.
        DropNewestStrip();
        throw;
    }
    AnnounceRecorded();
}

void TFrmHueloop::BtnRedClick(TObject *Sender)
{
    paintPanel(clRed);
    if (Sender != BtnRed)
        return;
    AppendStrip(FRedBrush);
    try {
        RecordClick(BtnRed);
    } catch (...) {
        // A press is recorded whole or not at all: no strip without its event.
        DropNewestStrip();
        throw;
    }
    AnnounceRecorded();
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

void TFrmHueloop::RecordClick(TObject *Button)
{
    if (!isKind<TButton>(Button))
        return;
    TEventItem::Create<TClickItem>(FRecorder);
    auto *Item = static_cast<TClickItem *>(FRecorder->Items(FRecorder->Count() - 1));
    Item->FOnClick = static_cast<TButton *>(Button)->OnClick;
}

void TFrmHueloop::AppendStrip(TBrush *Brush)
{
    ListBoxShowEvents->Items.AddObject(QString(), Brush);
    try {
        ListBoxShowEvents->Update();
    } catch (...) {
        DropNewestStrip();
        throw;
    }
}

// ---- what a screen reader is told; the strips and the panel say the same in their own words

QString TFrmHueloop::ColourOf(int Index) const
{
    // Words never fail a handler, even if the list and the recorder have parted.
    if (Index < 0 || Index >= ListBoxShowEvents->Items.Count())
        return QString();
    const TObject *Brush = ListBoxShowEvents->Items.Objects(Index);
    return Brush == FGreenBrush ? BtnGreen->text()
        : Brush == FYellowBrush ? BtnYellow->text()
        : Brush == FRedBrush    ? BtnRed->text()
                                : QString();
}

void TFrmHueloop::AnnounceRecorded() noexcept
{
    const int Index = ListBoxShowEvents->Items.Count() - 1;
    announce([&] {
        return QStringLiteral("%1, recorded as event %2").arg(ColourOf(Index)).arg(Index + 1);
    });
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
    const QString Gone = ColourOf(FCurrent);
    ListBoxShowEvents->Items.Delete(FCurrent);
    if (FCurrent > FRecorder->Count() - 1)
        FCurrent = FCurrent - 1;
    // The strips after it moved up, every count went down, and the current one may be another.
    ListBoxShowEvents->ItemTextsChanged();
    const int Count = ListBoxShowEvents->Items.Count();
    announce([&] {
        if (FCurrent < 0 || Count == 0)
            return QStringLiteral("%1 deleted, no events left").arg(Gone);
        return QStringLiteral("%1 deleted, current is %2, event %3 of %4")
            .arg(Gone, ColourOf(FCurrent))
            .arg(FCurrent + 1)
            .arg(Count);
    });
}

// Strips show no text; this is what a screen reader and a strip's tooltip say instead.
void TFrmHueloop::ListBoxShowEventsGetItemText(TObject *, int Index, QString &Text)
{
    const QString Colour = ColourOf(Index);
    if (Colour.isEmpty())
        return;
    Text = QStringLiteral("%1, event %2 of %3")
               .arg(Colour)
               .arg(Index + 1)
               .arg(ListBoxShowEvents->Items.Count());
    if (Index == FCurrent)
        Text += QStringLiteral(", current");
}

void TFrmHueloop::BtnClearEventsClick(TObject *)
{
    FRecorder->Clear();
    ListBoxShowEvents->Items.Clear();
    announce([] { return QStringLiteral("All events cleared"); });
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
        announce([] { return QStringLiteral("Playback finished"); });
        return;
    }
    ListBoxShowEvents->Repaint();
    static_cast<TClickItem *>(FRecorder->Items(FCurrent))->FOnClick(Sender);
    // The event is replayed: from here on, playback moves on and keeps its pace.
    announce([this] {
        return QStringLiteral("%1, event %2 of %3")
            .arg(ColourOf(FCurrent))
            .arg(FCurrent + 1)
            .arg(FRecorder->Count());
    });
    FCurrent = FCurrent + 1;
    ListBoxShowEvents->ItemTextsChanged();
    TimerPlayBack->SetEnabled(true);
}
