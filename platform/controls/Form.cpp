// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "Form.h"

#include "ListBoxAccessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QObject>
#include <QString>

// An invisible notification, shown afresh for every message: nothing drawn, the focus unmoved.
// Its owner is the form, or the form's status line.
class TAnnouncer : public QObject
{
    Q_OBJECT

public:
    explicit TAnnouncer(QObject *Owner) : QObject(Owner) {}

    QString Text() const { return FText; }

    void Say(const QString &Text)
    {
        FText = Text;
        if (!QAccessible::isActive())
            return;
        QAccessibleEvent Shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&Shown);
    }

private:
    QString FText;
};

// Screen readers say a notification in a status line by its words alone, not naming what says
// them; the window shows no status line, so this one is as invisible as its announcer.
class TStatusLine : public QObject
{
    Q_OBJECT

public:
    explicit TStatusLine(QObject *Owner) : QObject(Owner), Announcer(new TAnnouncer(this)) {}

    TAnnouncer *const Announcer;
};

namespace {

class TAnnouncerAccessible : public QAccessibleObject
{
public:
    explicit TAnnouncerAccessible(TAnnouncer *Announcer) : QAccessibleObject(Announcer) {}

    TAnnouncer *announcer() const { return static_cast<TAnnouncer *>(object()); }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(announcer()->parent());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text Kind) const override
    {
        return Kind == QAccessible::Name ? announcer()->Text() : QString();
    }
    QAccessible::State state() const override
    {
        QAccessible::State State;
        State.invisible = announcer()->Text().isEmpty();
        return State;
    }
    QRect rect() const override { return QRect(); }
};

class TStatusLineAccessible : public QAccessibleObject
{
public:
    explicit TStatusLineAccessible(TStatusLine *Line) : QAccessibleObject(Line) {}

    TStatusLine *line() const { return static_cast<TStatusLine *>(object()); }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(line()->parent());
    }
    QAccessibleInterface *child(int Index) const override
    {
        return Index == 0 ? QAccessible::queryAccessibleInterface(line()->Announcer) : nullptr;
    }
    int childCount() const override { return 1; }
    int indexOfChild(const QAccessibleInterface *Child) const override
    {
        return Child && Child->object() == line()->Announcer ? 0 : -1;
    }
    QAccessible::Role role() const override { return QAccessible::StatusBar; }
    QString text(QAccessible::Text) const override { return QString(); }
    QAccessible::State state() const override
    {
        QAccessible::State State;
        State.invisible = true;
        return State;
    }
    QRect rect() const override { return QRect(); }
};

QAccessibleInterface *announcerAccessibleFactory(const QString &, QObject *Object) noexcept
{
    if (QAccessibleInterface *Announcer = accessibleFor<TAnnouncer, TAnnouncerAccessible>(Object))
        return Announcer;
    return accessibleFor<TStatusLine, TStatusLineAccessible>(Object);
}

} // namespace

void installAccessibleFactories()
{
    static const bool Installed = [] {
        QAccessible::installFactory(&panelAccessibleFactory);
        QAccessible::installFactory(&listBoxAccessibleFactory);
        QAccessible::installFactory(&announcerAccessibleFactory);
        return true;
    }();
    Q_UNUSED(Installed);
}

TForm::TForm() : TWinControl(this) {}

void TForm::SetClientBounds(int Left, int Top, int ClientWidth, int ClientHeight)
{
    resize(ClientWidth, ClientHeight);
    move(Left, Top);
}

bool TForm::DoCreate()
{
    if (!OnCreate)
        return true;
    return dispatchNotification(this, [this] { OnCreate(this); });
}

void TForm::Free()
{
    hide();
    if (OnDestroy)
        dispatchNotification(this, [this] { OnDestroy(this); });
    delete this;
}

bool TForm::event(QEvent *Event)
{
    return eventGuarded(Event, [this](QEvent *E) { return QWidget::event(E); });
}

void TForm::resizeEvent(QResizeEvent *Event)
{
    guardBoundary(this, [&] {
        QWidget::resizeEvent(Event);
        alignChildren(this);
    });
}

void TForm::showEvent(QShowEvent *Event)
{
    guardBoundary(this, [&] {
        QWidget::showEvent(Event);
        // With no control focused, the focus starts on the first control in tab order.
        if (!focusWidget())
            focusNextPrevChild(true);
    });
}

void TForm::Announce(const QString &Text)
{
    if (!FAnnouncer)
        FAnnouncer = new TAnnouncer(this);
    FAnnouncer->Say(Text);
}

void TForm::AnnounceStatus(const QString &Text)
{
    if (!FStatusLine)
        FStatusLine = new TStatusLine(this);
    FStatusLine->Announcer->Say(Text);
}

#include "Form.moc"
