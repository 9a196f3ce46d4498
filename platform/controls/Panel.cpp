// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "Panel.h"

#include "Canvas.h"

#include "platform/core/Dispatch.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include <utility>

namespace {

// The panel's colour, as its value and as its description: over AT-SPI a pane carries no value,
// so screen readers find it in the description.
class TPanelAccessible : public QAccessibleWidget
{
public:
    explicit TPanelAccessible(TPanel *Panel) : QAccessibleWidget(Panel, QAccessible::Pane) {}

    QString text(QAccessible::Text Kind) const override
    {
        auto *Panel = static_cast<TPanel *>(widget());
        return answerOrReport(Panel, QString(), [&] {
            if (Kind == QAccessible::Value || Kind == QAccessible::Description)
                return colourName(Panel->Color());
            return QAccessibleWidget::text(Kind);
        });
    }
};

} // namespace

QAccessibleInterface *panelAccessibleFactory(const QString &, QObject *Object) noexcept
{
    return accessibleFor<TPanel, TPanelAccessible>(Object);
}

TPanel::TPanel(QWidget *Parent) : QWidget(Parent), TWinControl(this)
{
    // It fills every pixel itself, so nothing behind it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPanel::SetColor(TColor Value)
{
    if (FColor == Value)
        return;
    // The colour is the panel's only once it is marked for painting in it.
    const TColor Previous = std::exchange(FColor, Value);
    try {
        update();
    } catch (...) {
        FColor = Previous;
        throw;
    }
    if (!QAccessible::isActive())
        return;
    // The change stands; a screen reader that cannot be told of it misses it.
    try {
        QAccessibleValueChangeEvent Changed(this, colourName(Value));
        QAccessible::updateAccessibility(&Changed);
        QAccessibleEvent Described(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&Described);
    } catch (...) {}
}

// Reached through event, whose guard keeps what a paint throws from the toolkit.
void TPanel::paintEvent(QPaintEvent *)
{
    QPainter Painter(this);
    if (!paintCanBegin(Painter))
        return;
    TCanvas Surface(&Painter);
    const TRect Whole{0, 0, width(), height()};
    Surface.Brush.Color = FColor;
    Surface.FillRect(Whole);
    // Raised: light above and to the left, shadow below and to the right; lowered: the reverse.
    int Inset = 0;
    for (TBevelCut Bevel : {BevelOuter, BevelInner}) {
        if (Bevel == bvNone)
            continue;
        const bool Raised = Bevel == bvRaised;
        Surface.Frame3D(Whole, Inset++, Raised ? clBtnHighlight : clBtnShadow,
                        Raised ? clBtnShadow : clBtnHighlight);
    }
}

bool TPanel::event(QEvent *Event)
{
    return eventGuarded(Event, [this](QEvent *E) { return QWidget::event(E); });
}

void TPanel::resizeEvent(QResizeEvent *Event)
{
    guardBoundary(this, [&] {
        QWidget::resizeEvent(Event);
        alignChildren(this);
    });
}
