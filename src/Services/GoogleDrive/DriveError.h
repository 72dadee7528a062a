#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

// Why a Google Drive request failed, with the English text that becomes a file's last error
// in the upload queue.
struct DriveError {
    enum class Code {
        rejected,        // Drive answered with a status outside 200 to 299
        notConnected,    // for callers that find no Drive connection
        offline,         // no answer: no network, time-out, transfer cut off
        invalidResponse, // not HTTP, an undecodable success answer, or no usable upload address
        missingFile,     // the local file (or the session it belongs to) is not there
    };

    Code code = Code::offline;
    int statusCode = 0;                   // rejected only
    std::optional<QString> serverMessage; // rejected only: the message of Drive's error body
    // rejected only: how long Drive asked to wait before the next request ("Retry-After").
    std::optional<std::chrono::seconds> retryAfter;
    // rejected only: Drive's error body names a rate limit as the reason ("rateLimitExceeded",
    // "userRateLimitExceeded"): a 403 that asks to wait and try again, as a 429 does.
    bool rateLimited = false;

    [[nodiscard]] static DriveError rejected(int statusCode, std::optional<QString> serverMessage,
                                             std::optional<std::chrono::seconds> retryAfter = {},
                                             bool rateLimited = false);
    // A "Retry-After" value, seconds or an HTTP date (taken against `now`); none when it is
    // neither. A date already past asks for no wait.
    [[nodiscard]] static std::optional<std::chrono::seconds>
    parseRetryAfter(const QByteArray &value, const QDateTime &now);
    [[nodiscard]] static DriveError of(Code code) {
        return {code, 0, std::nullopt, std::nullopt, false};
    }

    [[nodiscard]] QString message() const;

    friend bool operator==(const DriveError &, const DriveError &) = default;
};
