#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <tl/expected.hpp>

// A sign-in in a web browser: opens a page and completes when the browser is sent to a URL on
// the given custom scheme, handing back that URL.
class WebAuthenticationSession : public QObject {
    Q_OBJECT

public:
    enum class ErrorCode {
        canceledLogin = 1,      // staff closed the attempt
        browserUnavailable = 2, // the page could not be opened
    };
    struct Error {
        ErrorCode code = ErrorCode::canceledLogin;
        friend bool operator==(const Error &, const Error &) = default;
    };
    using Result = tl::expected<QUrl, Error>;

    using QObject::QObject;

    // At most one attempt runs: starting another cancels the one before.
    virtual QCoro::Task<Result> authenticate(QUrl url, QString callbackScheme) = 0;
    // Ends the attempt in progress with `canceledLogin`. No effect without one.
    virtual void cancel() = 0;
};
