/*
 * Gives QTest readable text for backend errors, payment errors and optionals of them in failed
 * comparisons. Each overload returns a new[]-allocated string, from qstrdup or QTest::toString,
 * that the caller frees with delete[].
 */
#pragma once

#include "Services/Backend/KilapoAPIError.h"
#include "Services/Backend/PaymentError.h"

#include <QTest>

#include <optional>

// Readable values in failed comparisons of backend errors.
inline char *toString(const KilapoAPIError &error) {
    switch (error.kind) {
    case KilapoAPIError::Kind::rejected:
        return QTest::toString(QStringLiteral("rejected(%1, %2)")
                                   .arg(error.statusCode)
                                   .arg(error.serverMessage ? u'"' + *error.serverMessage + u'"'
                                                            : QStringLiteral("none")));
    case KilapoAPIError::Kind::offline:
        return qstrdup("offline");
    case KilapoAPIError::Kind::invalidResponse:
        return qstrdup("invalidResponse");
    }
    return qstrdup("?");
}

inline char *toString(const PaymentError &error) {
    if (error.kind == PaymentError::Kind::missingCredentials)
        return qstrdup("missingCredentials");
    // A rejection with status 404 and no message thus prints api(rejected(404, none)); the inner
    // string is freed once it has been copied into the outer text.
    char *inner = error.apiError ? toString(*error.apiError) : qstrdup("none");
    const QByteArray text = QByteArray("api(") + inner + ')';
    delete[] inner;
    return qstrdup(text.constData());
}

// Found by argument-dependent lookup through the optional's value type.
template <typename T> char *toString(const std::optional<T> &value) {
    if (!value)
        return qstrdup("nullopt");
    using QTest::toString;
    return toString(*value);
}
