/*
 * Paints a panel in one colour with up to two bevels and gives screen readers the name of that
 * colour. SetColor stores the colour, asks for a repaint and, while accessibility is active, sends
 * the change events; a reader that then asks for the text gets the current colour through the
 * accessible interface. The first panel constructed installs the factory that makes this
 * interface.
 */
#include "Panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <qdrawutil.h>

namespace {

// The panel's colour, as its value and as its description: over AT-SPI a pane carries no value,
// so screen readers find it in the description.
class TPanelAccessible : public QAccessibleWidget
{
public:
    explicit TPanelAccessible(TPanel *Panel) : QAccessibleWidget(Panel, QAccessible::Pane) {}

    QString text(QAccessible::Text Kind) const override
    {
        if (Kind == QAccessible::Value || Kind == QAccessible::Description)
            return colourName(static_cast<TPanel *>(widget())->Color());
        return QAccessibleWidget::text(Kind);
    }

    static QAccessibleInterface *factory(const QString &, QObject *Object)
    {
        if (auto *Panel = qobject_cast<TPanel *>(Object))
            return new TPanelAccessible(Panel);
        // Null leaves objects of other classes to the other installed factories.
        return nullptr;
    }
};

} // namespace

TPanel::TPanel(QWidget *Parent) : QWidget(Parent), TWinControl(this)
{
    // It fills every pixel itself, so nothing behind it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    static const bool AccessibleInstalled = [] {
        QAccessible::installFactory(&TPanelAccessible::factory);
        return true;
    }();
    Q_UNUSED(AccessibleInstalled);
}

void TPanel::SetColor(TColor Value)
{
    if (FColor == Value)
        return;
    // Stored before the events go out, because a listener may read the colour back while handling
    // them.
    FColor = Value;
    update();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent Changed(this, colourName(Value));
        QAccessible::updateAccessibility(&Changed);
        QAccessibleEvent Described(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&Described);
    }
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
        // Each bevel drawn takes one pixel per side: in a panel of 100 by 50, the inner one is
        // drawn around 98 by 48.
        Area.adjust(1, 1, -1, -1);
    }
}

void TPanel::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    alignChildren(this);
}
