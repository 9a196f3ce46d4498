/*
 * Passes messages to assistive technology through an object that has no widget. Saying something
 * stores the text and raises a show event; the accessible object made by the factory holds no
 * copy, but asks the announcer for its text at every query.
 */
#include "Announcer.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QWidget>

namespace {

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
        // With an empty text the object reports itself invisible, as there is nothing to speak.
        State.invisible = announcer()->Text().isEmpty();
        return State;
    }
    QRect rect() const override { return QRect(); }

    static QAccessibleInterface *factory(const QString &, QObject *Object)
    {
        if (auto *Announcer = qobject_cast<TAnnouncer *>(Object))
            return new TAnnouncerAccessible(Announcer);
        // Null leaves objects of other classes to the remaining factories.
        return nullptr;
    }
};

} // namespace

TAnnouncer::TAnnouncer(QObject *Owner) : QObject(Owner)
{
    // A static local is initialised once, so further announcers do not install the factory again.
    static const bool AccessibleInstalled = [] {
        QAccessible::installFactory(&TAnnouncerAccessible::factory);
        return true;
    }();
    Q_UNUSED(AccessibleInstalled);
}

void TAnnouncer::Say(const QString &Text)
{
    // Stored before the event goes out, because a reader answering it asks for the name; kept even
    // when accessibility is inactive.
    FText = Text;
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent Shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&Shown);
}
