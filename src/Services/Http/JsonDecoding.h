#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <tl/expected.hpp>

#include <optional>

// Strict reading of JSON answers: a required key must be present with the right JSON type,
// an optional one may be absent or null, and anything else is a decoding error (a short
// English description naming the key). Extra keys are never looked at.
namespace JsonDecoding {

template <typename T> using Decoded = tl::expected<T, QString>;

// The body as one JSON object.
[[nodiscard]] Decoded<QJsonObject> object(const QByteArray &body);

[[nodiscard]] Decoded<QString> requiredString(const QJsonObject &object, const QString &key);
[[nodiscard]] Decoded<std::optional<QString>> optionalString(const QJsonObject &object,
                                                             const QString &key);
// A JSON number that is a whole number within 64 bits (1000 and 1000.0 alike).
[[nodiscard]] Decoded<qint64> requiredInteger(const QJsonObject &object, const QString &key);

} // namespace JsonDecoding
