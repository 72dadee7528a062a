#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <tl/expected.hpp>

// A sign-in in a web browser, the way Google supports it for desktop apps: a one-shot
// listener on the loopback address gives the redirect address, the browser opens the
// authorisation page, and the attempt completes when the browser is sent back to the listener
// with the attempt's `state`, handing back the URL it asked for.
class WebAuthenticationSession : public QObject {
    Q_OBJECT

public:
    enum class ErrorCode {
        canceledLogin = 1,      // staff closed the attempt
        browserUnavailable = 2, // the page could not be opened
        listenFailed = 3,       // no loopback port could be opened for the redirect
        timedOut = 4,           // the browser never came back
    };
    struct Error {
        ErrorCode code = ErrorCode::canceledLogin;
        friend bool operator==(const Error &, const Error &) = default;
    };
    using Result = tl::expected<QUrl, Error>;

    using QObject::QObject;

    // Starts a new attempt (cancelling the one before) and answers the address the browser
    // must be sent back to, "http://127.0.0.1:<port>".
    virtual tl::expected<QUrl, Error> listen() = 0;
    // Opens `url` in the browser and completes with the redirect that carries `state`. Without
    // a listen() first it fails with `listenFailed`.
    virtual QCoro::Task<Result> authenticate(QUrl url, QString state) = 0;
    // Ends the attempt in progress with `canceledLogin`. No effect without one.
    virtual void cancel() = 0;

Q_SIGNALS:
    // An attempt is handing its page to the browser: the browser's window is about to come
    // over the booth's, and staff type Google's address and password there until
    // signInEnded().
    void signInStarted();
    // An attempt that opened the browser ended, however it ended (the browser came back,
    // staff cancelled, it timed out): the browser's window is no longer needed, and the one
    // who owns the booth's window brings it back over it.
    void signInEnded();
};
