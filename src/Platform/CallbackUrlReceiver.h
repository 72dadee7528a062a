#pragma once

#include "Platform/CallbackHandOver.h"

#include <QLocalServer>
#include <QObject>
#include <QUrl>

class QLocalSocket;

// The running booth's end of the callback hand-over: a local socket on which a second launch
// delivers the sign-in's callback URL (see CallbackHandOver). Only a peer of the same user is
// heard; a message longer than CallbackHandOver::maxMessageBytes, or one that is not a URL with
// a scheme, is refused.
class CallbackUrlReceiver : public QObject {
    Q_OBJECT

public:
    explicit CallbackUrlReceiver(QObject *parent = nullptr);

    // Listens under `name`. A socket left behind by a booth that died is taken over; one that
    // a running booth answers on is not, and then the answer is false.
    bool listen(const QString &name = CallbackHandOver::defaultServerName());
    [[nodiscard]] bool isListening() const { return m_server.isListening(); }
    [[nodiscard]] QString serverName() const { return m_server.fullServerName(); }

Q_SIGNALS:
    void urlReceived(const QUrl &url);

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);

    QLocalServer m_server;
};
