// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "BridgeGuard.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <algorithm>
#include <iterator>

namespace {

// Qt 6.4's accessibility bridge reads the arguments of a call by position without counting
// them, and a call that brings fewer than it reads ends the program. These are the calls that
// read any, with how many, by interface and by the name the bridge acts on, of the interfaces
// this program's objects have: Accessible, Action, Application and Component (the bridge's
// Text, EditableText, Table and Value read more, but a call to an interface that the object has
// not is refused before this). It takes Properties.Get and Set as "Get" or "Set" and the
// property's name, the interface and the name being the first two arguments and the new value
// the third.
struct ArgumentsRead
{
    const char *Call;
    int Count;
};
constexpr ArgumentsRead ReadByBridge[] = {
    {"Accessible.GetChildAtIndex", 1},
    {"Action.DoAction", 1},
    {"Action.GetName", 1},
    {"Action.GetDescription", 1},
    {"Action.GetKeyBinding", 1},
    {"Application.SetId", 3},
    {"Component.Contains", 3},
    {"Component.GetAccessibleAtPoint", 3},
    {"Component.GetExtents", 1},
    {"Component.GetPosition", 1},
};

constexpr QLatin1String AtSpi("org.a11y.atspi.");

int argumentsRead(const QString &Interface, const QString &Function)
{
    if (!Interface.startsWith(AtSpi))
        return 0;
    const QString Call = Interface.mid(AtSpi.size()) + u'.' + Function;
    const auto Found =
        std::find_if(std::begin(ReadByBridge), std::end(ReadByBridge),
                     [&](const ArgumentsRead &R) { return Call == QLatin1String(R.Call); });
    return Found == std::end(ReadByBridge) ? 0 : Found->Count;
}

constexpr QLatin1String PropertiesInterface("org.freedesktop.DBus.Properties");

// Stands where the bridge was registered and hands it only the calls it can take.
class BridgeGuard : public QDBusVirtualObject
{
public:
    explicit BridgeGuard(QDBusVirtualObject *Bridge) : QDBusVirtualObject(Bridge), FBridge(Bridge)
    {}

    QString introspect(const QString &Path) const override { return FBridge->introspect(Path); }

    bool handleMessage(const QDBusMessage &Message, const QDBusConnection &Connection) override
    {
        const qsizetype Given = Message.arguments().size();
        QString Interface = Message.interface();
        QString Function = Message.member();
        int Needed = 0;
        if (Interface == PropertiesInterface) {
            // The bridge would name the property after a second argument that GetAll has not.
            if (Function == u"GetAll")
                return Connection.send(Message.createErrorReply(
                    QDBusError::NotSupported,
                    QStringLiteral("GetAll is not offered here; ask for each property with Get")));
            Needed = Function == u"Set" ? 3 : 2;
            if (Given >= 2) {
                Interface = Message.arguments().at(0).toString();
                Function += Message.arguments().at(1).toString();
            }
        }
        // The bridge runs the calls of some interfaces on any object, and then reads or edits
        // what an object without that interface does not have.
        if (Interface.startsWith(AtSpi) && Interface != u"org.a11y.atspi.Accessible"
            && !FBridge->introspect(Message.path())
                    .contains(QStringLiteral("<interface name=\"%1\">").arg(Interface)))
            return Connection.send(Message.createErrorReply(
                QDBusError::UnknownInterface,
                QStringLiteral("This object has no interface %1").arg(Interface)));
        Needed = std::max(Needed, argumentsRead(Interface, Function));
        if (Given < Needed)
            return Connection.send(
                Message.createErrorReply(QDBusError::InvalidArgs,
                                         QStringLiteral("%1: too few arguments (%2 of %3)")
                                             .arg(Message.member())
                                             .arg(Given)
                                             .arg(Needed)));
        const bool Taken = FBridge->handleMessage(Message, Connection);
        // The bridge takes the program's Id from the registry without a word back.
        if (Taken && Interface == u"org.a11y.atspi.Application" && Function == u"SetId"
            && Message.isReplyRequired())
            Connection.send(Message.createReply());
        return Taken;
    }

private:
    QDBusVirtualObject *FBridge;
};

// The bridge registers itself on a connection of its own when accessibility comes on, at start
// or later: just after it says it is active, in the same call. A guard queued at that moment
// runs before any call to the bridge is delivered, since the bus's calls are queued to this
// thread behind it, and takes the bridge's place at its path; the bridge stays its owner.
void standInFrontOfBridge()
{
    QDBusConnection Bus(QStringLiteral("a11y"));
    const QString Path = QStringLiteral("/org/a11y/atspi/accessible");
    auto *Bridge = qobject_cast<QDBusVirtualObject *>(Bus.objectRegisteredAt(Path));
    if (!Bridge || dynamic_cast<BridgeGuard *>(Bridge))
        return;
    Bus.unregisterObject(Path);
    Bus.registerVirtualObject(Path, new BridgeGuard(Bridge), QDBusConnection::SubPath);
}

class BridgeWatch : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool Active) override
    {
        if (Active)
            QMetaObject::invokeMethod(QCoreApplication::instance(), &standInFrontOfBridge,
                                      Qt::QueuedConnection);
    }
};

} // namespace

void guardAccessibilityBridge()
{
    static BridgeWatch Watch;
    QAccessible::installActivationObserver(&Watch);
    // Under a test driver the bridge may have come on already.
    standInFrontOfBridge();
}
