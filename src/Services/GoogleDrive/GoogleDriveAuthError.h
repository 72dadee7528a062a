#pragma once

#include <QString>

// Why the Google Drive connection could not do what was asked, with the English text staff
// see on the Drive page and in the upload queue.
struct GoogleDriveAuthError {
    enum class Code {
        denied,          // Google refused; `detail` is its OAuth error code or "HTTP <status>"
        notConfigured,   // this build has no client id
        notConnected,    // no usable account
        disconnected,    // Google refused the refresh and the account was removed
        stateMismatch,   // the redirect does not belong to this sign-in
        offline,         // Google could not be reached, or is failing for now
        invalidResponse, // an answer is not what the exchange expects
        driveNotGranted, // the sign-in's consent left Google Drive out
    };

    Code code = Code::invalidResponse;
    QString detail;

    static GoogleDriveAuthError denied(QString detail) { return {Code::denied, std::move(detail)}; }
    static GoogleDriveAuthError of(Code code) { return {code, {}}; }

    [[nodiscard]] QString message() const;

    friend bool operator==(const GoogleDriveAuthError &, const GoogleDriveAuthError &) = default;
};
