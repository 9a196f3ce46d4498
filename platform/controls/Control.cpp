// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "Control.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBackingStore>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <new>
#include <utility>

namespace {
TExceptionReporter Reporter = nullptr;
} // namespace

TExceptionReporter setExceptionReporter(TExceptionReporter Value) noexcept
{
    return std::exchange(Reporter, Value);
}

void reportException(TObject *Sender, const Exception &E) noexcept
{
    try {
        if (Reporter) {
            Reporter(Sender, E);
            return;
        }
    } catch (...) {
        // No memory for the box: stderr is all that is left, and the loop must go on.
    }
    std::fprintf(stderr, "%s\n", E.Message().c_str());
}

void TWinControl::SetBounds(int Left, int Top, int Width, int Height)
{
    FWidget->setGeometry(Left, Top, Width, Height);
}

void TWinControl::SetAlign(TAlign Value)
{
    FAlign = Value;
    if (FWidget->parentWidget())
        alignChildren(FWidget->parentWidget());
}

void TWinControl::RepaintNow()
{
    paintAndThrow([this] { FWidget->repaint(); });
}

void TWinControl::reportLater(std::exception_ptr Failure) noexcept
{
    if (FReportWaiting)
        return;
    try {
        QMetaObject::invokeMethod(
            FWidget,
            [this, Failure] {
                dispatchNotification(this, [&] { std::rethrow_exception(Failure); });
                FReportWaiting = false;
            },
            Qt::QueuedConnection);
        FReportWaiting = true;
    } catch (...) {
        // Not even the report could be queued: stderr is what is left.
        catchExceptions(
            [&] { std::rethrow_exception(Failure); },
            [](const Exception &E) { std::fprintf(stderr, "%s\n", E.Message().c_str()); });
    }
}

TWinControl &TWinControl::windowState() const noexcept
{
    auto *Window = dynamic_cast<TWinControl *>(FWidget->window());
    return Window ? *Window : const_cast<TWinControl &>(*this);
}

bool TWinControl::paintCanBegin(const QPainter &Painter) noexcept
{
    TWinControl &Window = windowState();
    if (Painter.isActive()) {
        Window.FImageLost = Window.FImageLossReported = false;
        return true;
    }
    Window.FImageLost = true;
    const bool First = !std::exchange(Window.FImageLossReported, true);
    if (FRepainting > 0) {
        if (!FPaintFailure)
            FPaintFailure = std::make_exception_ptr(std::bad_alloc());
    } else if (First) {
        reportLater(std::make_exception_ptr(EOutOfMemory()));
    }
    return false;
}

void TWinControl::askForImageAgain() noexcept
{
    if (!FImageLost || !FWidget->isWindow())
        return;
    FImageLost = false;
    try {
        // The toolkit asks for a new image, and repaints all of the window, only when the size
        // changes. An empty size costs nothing without an image; the update puts the size back.
        if (QBackingStore *Store = FWidget->backingStore())
            Store->resize(QSize(0, 0));
    } catch (...) {
        // Still no memory; the paint that follows finds it so.
    }
}

void TWinControl::alignChildren(QWidget *Parent)
{
    QRect Client = Parent->contentsRect();
    const QObjectList &Children = Parent->children();
    auto each = [&](TAlign Kind, auto &&place) {
        for (QObject *Child : Children) {
            auto *Control = dynamic_cast<TWinControl *>(Child);
            if (Control && Control->FAlign == Kind)
                place(Control->FWidget);
        }
    };
    each(alBottom, [&](QWidget *W) {
        W->setGeometry(Client.left(), Client.bottom() + 1 - W->height(), Client.width(),
                       W->height());
        Client.setBottom(Client.bottom() - W->height());
    });
    each(alLeft, [&](QWidget *W) {
        W->setGeometry(Client.left(), Client.top(), W->width(), Client.height());
        Client.setLeft(Client.left() + W->width());
    });
    // A window made smaller than its docked edges leaves nothing, not a negative size.
    each(alClient, [&](QWidget *W) {
        W->setGeometry(Client.x(), Client.y(), std::max(0, Client.width()),
                       std::max(0, Client.height()));
    });
}

TButton::TButton(QWidget *Parent) : QPushButton(Parent), TWinControl(this)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick)
            dispatchNotification(this, [this] { OnClick(this); });
    });
}

bool TButton::event(QEvent *Event)
{
    return eventGuarded(Event, [this](QEvent *E) { return QPushButton::event(E); });
}

// Return and keypad Enter click the focused button, as Space does, and once however long they
// are held. No button is the default: Return elsewhere clicks nothing.
void TButton::keyPressEvent(QKeyEvent *Event)
{
    const bool Enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    if (!Enter || (Event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QPushButton::keyPressEvent(Event);
        return;
    }
    if (!Event->isAutoRepeat())
        click();
}

namespace {

// A panel given a name is one to read: its colour is the value and the description too (over
// AT-SPI a pane carries no value). One without only lays out controls, and says nothing of itself.
class TPanelAccessible : public QAccessibleWidget
{
public:
    explicit TPanelAccessible(TPanel *Panel) : QAccessibleWidget(Panel) {}

    QAccessible::Role role() const override
    {
        return widget()->accessibleName().isEmpty() ? QAccessible::Grouping : QAccessible::Pane;
    }
    QString text(QAccessible::Text Kind) const override
    {
        auto *Panel = static_cast<TPanel *>(widget());
        return answerOrReport(Panel, QString(), [&] {
            if ((Kind == QAccessible::Value || Kind == QAccessible::Description)
                && !Panel->accessibleName().isEmpty())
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
