#pragma once

#include <QString>

#include <optional>

// Why a call to the operator's backend failed.
struct KilapoAPIError {
    enum class Kind {
        rejected,        // an HTTP answer outside 200 to 299
        offline,         // no answer came: no network, time-out, refused, cancelled
        invalidResponse, // an answer came but was not HTTP, or a 2xx answer did not decode
    };

    Kind kind = Kind::offline;
    int statusCode = 0;                   // rejected only
    std::optional<QString> serverMessage; // rejected only: the text of the server's error body

    [[nodiscard]] static KilapoAPIError rejected(int statusCode,
                                                 std::optional<QString> serverMessage);
    [[nodiscard]] static KilapoAPIError offline();
    [[nodiscard]] static KilapoAPIError invalidResponse();

    // English text for staff: the server's own message when it gave one.
    [[nodiscard]] QString message() const;

    friend bool operator==(const KilapoAPIError &, const KilapoAPIError &) = default;
};
