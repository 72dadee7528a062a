/*
 * Decodes the check answer from a JSON body, stopping at the first failure (not an object, no id
 * string, then no status string) and passing that error through unchanged.
 */
#include "Services/Backend/TransactionStatusResponse.h"

JsonDecoding::Decoded<TransactionStatusResponse>
TransactionStatusResponse::decode(const QByteArray &body) {
    using namespace JsonDecoding;
    const auto json = object(body);
    if (!json)
        return tl::unexpected(json.error());
    const auto id = requiredString(*json, QStringLiteral("id"));
    if (!id)
        return tl::unexpected(id.error());
    const auto status = requiredString(*json, QStringLiteral("status"));
    if (!status)
        return tl::unexpected(status.error());
    return TransactionStatusResponse{*id, *status};
}
