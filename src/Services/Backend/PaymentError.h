#pragma once

#include "Services/Backend/KilapoAPIError.h"

#include <optional>

// Why a backend service call failed: the client's own error, or no credentials held (then
// no request was made).
struct PaymentError {
    enum class Kind { api, missingCredentials };

    Kind kind = Kind::missingCredentials;
    std::optional<KilapoAPIError> apiError; // set exactly for `api`

    [[nodiscard]] static PaymentError api(KilapoAPIError error) {
        return {Kind::api, std::move(error)};
    }
    [[nodiscard]] static PaymentError missingCredentials() {
        return {Kind::missingCredentials, std::nullopt};
    }

    friend bool operator==(const PaymentError &, const PaymentError &) = default;
};
