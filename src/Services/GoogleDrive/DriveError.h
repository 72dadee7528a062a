#pragma once

#include <QString>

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

    [[nodiscard]] static DriveError rejected(int statusCode, std::optional<QString> serverMessage);
    [[nodiscard]] static DriveError of(Code code) { return {code, 0, std::nullopt}; }

    [[nodiscard]] QString message() const;

    friend bool operator==(const DriveError &, const DriveError &) = default;
};
