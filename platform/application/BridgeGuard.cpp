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

// Qt 6.4's bridge reads arguments by position without counting them; too few ends the program.
// Below, how many each call reads, for the interfaces our objects have (calls to others are
// refused first). Properties.Get and Set count as "Get" or "Set" plus the property's name, with
// interface and name the first two arguments and the new value the third.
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
        // The bridge runs some interfaces' calls on any object, touching what it may not have.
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
        // The bridge takes the program's Id from the registry without replying.
        if (Taken && Interface == u"org.a11y.atspi.Application" && Function == u"SetId"
            && Message.isReplyRequired())
            Connection.send(Message.createReply());
        return Taken;
    }

private:
    QDBusVirtualObject *FBridge;
};

// The bridge registers on its own connection in the call that says it is active. Queued then,
// this runs before any bus call reaches the bridge (they queue behind it on this thread) and
// takes its path; the bridge stays the guard's owner.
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
