/*
 * Builds the three kinds of backend failure and turns each into English text for staff; only
 * `rejected` keeps a status code and, when there was one, the server's own words.
 */
#include "Services/Backend/KilapoAPIError.h"

KilapoAPIError KilapoAPIError::rejected(int statusCode, std::optional<QString> serverMessage) {
    return {Kind::rejected, statusCode, std::move(serverMessage)};
}

KilapoAPIError KilapoAPIError::offline() {
    return {Kind::offline, 0, std::nullopt};
}

KilapoAPIError KilapoAPIError::invalidResponse() {
    return {Kind::invalidResponse, 0, std::nullopt};
}

QString KilapoAPIError::message() const {
    switch (kind) {
    case Kind::rejected:
        // A server message wins over the generic text, even when it is empty; a 404 whose body
        // gave no message reads "The server rejected the request (HTTP 404)."
        if (serverMessage)
            return *serverMessage;
        return QStringLiteral("The server rejected the request (HTTP %1).").arg(statusCode);
    case Kind::offline:
        return QStringLiteral(
            "Can't reach the Kilapo server. Check the internet connection and try again.");
    case Kind::invalidResponse:
        return QStringLiteral("The server sent a response the app doesn't understand.");
    }
    return {};
}
