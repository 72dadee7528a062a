/*
 * Holds a screen-saver inhibition through the session bus. inhibit() asks once and keeps the
 * cookie the service returns, and the destructor hands that cookie back with UnInhibit.
 */
#include "Platform/IdleInhibitor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>

namespace {
const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");
} // namespace

IdleInhibitor::IdleInhibitor(QObject *parent) : QObject(parent) {}

IdleInhibitor::~IdleInhibitor() {
    // A cookie of 0 means nothing is held, so there is nothing to give back.
    if (m_cookie == 0)
        return;
    QDBusInterface screenSaver(service, path, service, QDBusConnection::sessionBus());
    if (screenSaver.isValid())
        screenSaver.call(QStringLiteral("UnInhibit"), m_cookie);
}

void IdleInhibitor::inhibit() {
    if (m_cookie != 0)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a registered service, or with an invalid reply, the cookie stays 0, so a later
    // inhibit() tries again.
    if (!bus.isConnected() || !bus.interface() ||
        !bus.interface()->isServiceRegistered(service).value())
        return;
    QDBusInterface screenSaver(service, path, service, bus);
    QDBusReply<uint> reply = screenSaver.call(QStringLiteral("Inhibit"), QStringLiteral("Kilapo"),
                                              QStringLiteral("The booth is serving customers"));
    if (reply.isValid())
        m_cookie = reply.value();
}
