#include "Panel.h"

#include <QPainter>
#include <qdrawutil.h>

TPanel::TPanel(QWidget *Parent) : QWidget(Parent), TWinControl(this) {}

void TPanel::SetColor(TColor Value)
{
    if (FColor == Value)
        return;
    FColor = Value;
    update();
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter Painter(this);
    QRect Area = rect();
    Painter.fillRect(Area, toQColor(FColor));
    for (TBevelCut Bevel : {BevelOuter, BevelInner}) {
        if (Bevel == bvNone)
            continue;
        qDrawShadeRect(&Painter, Area, palette(), Bevel == bvLowered, 1, 0);
        Area.adjust(1, 1, -1, -1);
    }
}

void TPanel::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    alignChildren(this);
}
