#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The second launch of the booth: the desktop starts `kilapo <callback URL>` when the browser
// is sent to the sign-in's custom scheme. That process hands the URL to the booth already
// running (its CallbackUrlReceiver) over a local socket, and exits.
//
// Protocol: the URL in its encoded form and "\n"; the booth answers "ok\n" once it took it.
namespace CallbackHandOver {

// The local socket the booth listens on: in the user's runtime folder, which only the user
// can enter.
[[nodiscard]] QString defaultServerName();

// Longest line the booth accepts, newline included.
inline constexpr int maxMessageBytes = 8192;

// The first argument after the program's name that is a URL on `scheme`.
[[nodiscard]] std::optional<QUrl> callbackUrl(const QStringList &arguments, const QString &scheme);

// Hands the URL to the booth listening under `serverName`; true once it confirmed. Blocks for
// at most `timeoutMs`: this runs in the short-lived second process only.
[[nodiscard]] bool deliver(const QUrl &url, const QString &serverName = defaultServerName(),
                           int timeoutMs = 5000);

// For main(), right after the application object exists: answers the exit code of a launch
// that carries a callback URL on `scheme` (0 handed over, 1 no booth took it), or none for an
// ordinary launch, which goes on to start the booth.
[[nodiscard]] std::optional<int> runSecondLaunch(const QStringList &arguments,
                                                 const QString &scheme,
                                                 const QString &serverName = defaultServerName());

} // namespace CallbackHandOver
