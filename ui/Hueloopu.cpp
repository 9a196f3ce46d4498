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
    PanelPaint->SetColor(clLime);
    PanelPaint->Repaint();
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
}

void TFrmHueloop::BtnYellowClick(TObject *Sender)
{
    PanelPaint->SetColor(clYellow);
    PanelPaint->Repaint();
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
}

void TFrmHueloop::BtnRedClick(TObject *Sender)
{
    PanelPaint->SetColor(clRed);
    PanelPaint->Repaint();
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
    ListBoxShowEvents->Update();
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
    static_cast<TClickItem *>(FRecorder->Items(FCurrent))->FOnClick(Sender);
}

void TFrmHueloop::ListBoxShowEventsKeyDown(TObject *, std::uint16_t &Key, TShiftState)
{
    if (Key != VK_DELETE)
        return;
    FRecorder->Delete(FCurrent);
    ListBoxShowEvents->Items.Delete(FCurrent);
    if (FCurrent > FRecorder->Count() - 1)
        FCurrent = FCurrent - 1;
}

// Strips show no text; this is what a screen reader and a strip's tooltip say instead.
void TFrmHueloop::ListBoxShowEventsGetItemText(TObject *, int Index, QString &Text)
{
    const TObject *Brush = ListBoxShowEvents->Items.Objects(Index);
    const TButton *Button = Brush == FGreenBrush ? BtnGreen
        : Brush == FYellowBrush                  ? BtnYellow
        : Brush == FRedBrush                     ? BtnRed
                                                 : nullptr;
    if (!Button)
        return;
    Text = QStringLiteral("%1, event %2 of %3")
               .arg(Button->text())
               .arg(Index + 1)
               .arg(ListBoxShowEvents->Items.Count());
    if (Index == FCurrent)
        Text += QStringLiteral(", current");
}

void TFrmHueloop::BtnClearEventsClick(TObject *)
{
    FRecorder->Clear();
    ListBoxShowEvents->Items.Clear();
}

// ---- playback: FCurrent is the position, and it runs exactly while the timer is on

void TFrmHueloop::BtnPlayEventsClick(TObject *)
{
    FCurrent = 0;
    ListBoxShowEvents->Repaint();
    TimerPlayBack->SetEnabled(true);
}

void TFrmHueloop::TimerPlayBackTimer(TObject *Sender)
{
    TimerPlayBack->SetEnabled(false);
    if (FCurrent > FRecorder->Count() - 1)
        return;
    ListBoxShowEvents->Repaint();
    static_cast<TClickItem *>(FRecorder->Items(FCurrent))->FOnClick(Sender);
    FCurrent = FCurrent + 1;
    TimerPlayBack->SetEnabled(true);
}
