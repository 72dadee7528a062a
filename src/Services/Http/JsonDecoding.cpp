/*
 * Turns an answer's body into one JSON object and reads single keys from it, each result a Decoded
 * that holds either the value or a short message naming what went wrong. object() comes first, and
 * the key readers then take the object it gives; none of them changes the object or looks at any
 * key but the one asked for.
 */
#include "Services/Http/JsonDecoding.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

namespace JsonDecoding {

Decoded<QJsonObject> object(const QByteArray &body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return tl::unexpected(QStringLiteral("Malformed JSON: ") + error.errorString());
    if (!document.isObject())
        return tl::unexpected(QStringLiteral("Expected a JSON object"));
    return document.object();
}

Decoded<QString> requiredString(const QJsonObject &object, const QString &key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return tl::unexpected(QStringLiteral("Missing key ") + key);
    if (!value.isString())
        return tl::unexpected(QStringLiteral("Expected a string for ") + key);
    return value.toString();
}

Decoded<std::optional<QString>> optionalString(const QJsonObject &object, const QString &key) {
    const QJsonValue value = object.value(key);
    // A null counts as absent, so a key sent as null gives an empty optional rather than an error,
    // unlike requiredString().
    if (value.isUndefined() || value.isNull())
        return std::optional<QString>();
    if (!value.isString())
        return tl::unexpected(QStringLiteral("Expected a string for ") + key);
    return std::optional<QString>(value.toString());
}

Decoded<qint64> requiredInteger(const QJsonObject &object, const QString &key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return tl::unexpected(QStringLiteral("Missing key ") + key);
    // toInteger gives its fallback for a fraction or an out-of-range number; two different
    // fallbacks tell that apart from a real value.
    const qint64 first = value.toInteger(0);
    // For 2.5, toInteger(0) gives 0 and toInteger(1) gives 1, so they differ and it fails; for 7
    // both give 7. A string or a bool fails on isDouble() first.
    if (!value.isDouble() || first != value.toInteger(1))
        return tl::unexpected(QStringLiteral("Expected an integer for ") + key);
    return first;
}

} // namespace JsonDecoding
