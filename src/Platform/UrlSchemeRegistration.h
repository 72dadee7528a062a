#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

#include <tl/expected.hpp>

// Registers the booth as the desktop's handler of its sign-in callback scheme: a desktop
// entry (from the template resources/desktop/kilapo-url-handler.desktop.in) under
// $XDG_DATA_HOME/applications, whose Exec line starts the booth with the URL, made the
// scheme's default handler with `xdg-mime` after `update-desktop-database`.
namespace UrlSchemeRegistration {

enum class Error {
    invalidScheme,     // not a URL scheme (RFC 3986: a letter, then letters, digits, "+-.")
    invalidExecutable, // not an absolute path, or one with a control character
    writeFailed,       // the entry could not be written
    toolFailed,        // update-desktop-database or xdg-mime did not succeed
};

// The desktop entry's file name.
[[nodiscard]] QString desktopFileName();

// The entry's text for the scheme and executable, or none when either is unfit.
[[nodiscard]] tl::expected<QString, Error> entryText(const QString &scheme,
                                                     const QString &executable);

// Writes the entry and makes it the scheme's default handler. Safe to repeat at every start.
QCoro::Task<tl::expected<void, Error>> install(QString scheme, QString executable);

} // namespace UrlSchemeRegistration
