/*
 * Implements the second launch's side: finds the callback URL among the arguments, writes it as
 * one line to the booth's socket and waits for the confirming line.
 */
#include "Platform/CallbackHandOver.h"

#include "BuildConfig.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace CallbackHandOver {

// A full path, so the socket file sits in the runtime folder.
QString defaultServerName() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QLatin1Char('/') +
           QLatin1String(BuildConfig::bundleIdentifier) + QLatin1String(".oauth-callback");
}

std::optional<QUrl> callbackUrl(const QStringList &arguments, const QString &scheme) {
    if (scheme.isEmpty())
        return std::nullopt;
    // Index 0 is the program itself; an empty scheme never matches.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QUrl url(arguments.at(i), QUrl::StrictMode);
        if (url.isValid() && url.scheme().compare(scheme, Qt::CaseInsensitive) == 0)
            return url;
    }
    return std::nullopt;
}

bool deliver(const QUrl &url, const QString &serverName, int timeoutMs) {
    const QByteArray message = url.toEncoded() + '\n';
    // An overlong message is dropped before connecting, since the booth would refuse it anyway.
    if (message.size() > maxMessageBytes)
        return false;
    // One deadline spans connecting, writing and reading, so the whole exchange stays within
    // timeoutMs.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(message);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    QByteArray answer;
    // Reading stops at a newline, at 16 bytes or on timeout; anything but exactly "ok\n", such as
    // "no\n", counts as not delivered.
    while (!answer.contains('\n') && answer.size() < 16) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            break;
        answer += socket.readAll();
    }
    socket.abort();
    return answer == "ok\n";
}

std::optional<int> runSecondLaunch(const QStringList &arguments, const QString &scheme,
                                   const QString &serverName) {
    const std::optional<QUrl> url = callbackUrl(arguments, scheme);
    if (!url)
        return std::nullopt;
    return deliver(*url, serverName) ? 0 : 1;
}

} // namespace CallbackHandOver
