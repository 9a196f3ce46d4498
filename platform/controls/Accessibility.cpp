// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "Accessibility.h"

#include "Announcer.h"
#include "Color.h"
#include "ListBox.h"
#include "ListBoxAccessible.h"
#include "Panel.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>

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

// A notification object with no window of its own: screen readers speak one when it is shown,
// and nothing is painted for it.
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

// Without memory for an interface, the toolkit's own stands in for it, as for any widget. The
// `new`s below throw into answerOrReport, which catches what they throw.
QAccessibleInterface *controlsFactory(const QString &, QObject *Object) noexcept
{
    if (auto *Panel = qobject_cast<TPanel *>(Object))
        return answerOrReport<QAccessibleInterface *>(Panel, nullptr, [&] {
            return new TPanelAccessible(Panel); // NOLINT(bugprone-unhandled-exception-at-new)
        });
    if (auto *List = qobject_cast<TListBox *>(Object))
        return answerOrReport<QAccessibleInterface *>(List, nullptr, [&] {
            return new TListBoxAccessible(List); // NOLINT(bugprone-unhandled-exception-at-new)
        });
    if (auto *Announcer = qobject_cast<TAnnouncer *>(Object))
        return answerOrReport<QAccessibleInterface *>(nullptr, nullptr, [&] {
            // NOLINTNEXTLINE(bugprone-unhandled-exception-at-new)
            return new TAnnouncerAccessible(Announcer);
        });
    return nullptr;
}

} // namespace

void installAccessibleFactories()
{
    static const bool Installed = [] {
        QAccessible::installFactory(&controlsFactory);
        return true;
    }();
    Q_UNUSED(Installed);
}
