#pragma once

#include <QNetworkReply>
#include <QNetworkRequest>

#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QUrl;

// How every HTTP client of the booth talks to a server (the operator's backend, Google's
// sign-in and Drive), in one place: a session that keeps nothing between requests (no
// cookies, no cache, no stored logins), a bound on how long a transfer may stand still, and
// redirects followed only to the same scheme, host and port, so a bearer token, a refresh
// token or a form never reaches another server, nor goes out over plain http.
namespace HttpPolicy {

// A manager set up as above; replies it makes belong to the caller.
[[nodiscard]] std::unique_ptr<QNetworkAccessManager>
makeManager(std::chrono::milliseconds transferTimeout);

// A request for the URL with the per-request side of the policy: no cookies sent or kept,
// no stored authentication reused, nothing read from or written to a cache, and the
// same-origin redirect rule.
[[nodiscard]] QNetworkRequest request(const QUrl &url);

// Ends the reply once it has run for `bound`, however its data moves: the manager's transfer
// timeout only ends a transfer that stands still, not one that trickles. The reply then
// fails as cancelled, with no answer.
void boundRun(QNetworkReply *reply, std::chrono::milliseconds bound);

// Ends the reply once no data has moved for `stall`, either way, as a manager's transfer
// timeout does; for replies of a manager that has none.
void boundStall(QNetworkReply *reply, std::chrono::milliseconds stall);

// For a manager without a transfer timeout: while the reply's `bodySize` bytes go out, a stall
// of `stall` ends it, and nothing else does. Once Qt has taken the last byte, only `answerBound`
// runs: a slow link may still hold much of the body in the booth's buffers (the kernel's send
// queue alone can take most of a megabyte), so that wait is for those bytes and the answer,
// however they move, and no stall clock runs over it.
void boundUpload(QNetworkReply *reply, std::chrono::milliseconds stall,
                 std::chrono::milliseconds answerBound, qint64 bodySize);

// The most body bytes an answer may carry: far above any real answer (JSON, an upload's final
// answer), it keeps an answer that never ends from filling the booth's memory.
inline constexpr qint64 maximumAnswerBytes = 4LL * 1024 * 1024;

// Takes the reply's body as it arrives and ends the reply as soon as the body passes `limit`
// bytes (or its length says it will). Qt reads only a little ahead of it, so however fast the
// server sends, little more than `limit` is ever in memory; wasAnswerTooLarge() then tells
// the caller, which must keep none of it. Call it before the reply returns to the event loop,
// and take the body with answerBody(), not from the reply.
void capAnswer(QNetworkReply *reply, qint64 limit = maximumAnswerBytes);
[[nodiscard]] bool wasAnswerTooLarge(const QNetworkReply &reply);
// The whole body of a capped reply that has finished (empty when it was too large); of any
// other reply, what it holds.
[[nodiscard]] QByteArray answerBody(QNetworkReply &reply);

// Whether the reply's error comes from the HTTP status alone (4xx and 5xx map to these), so
// the answer itself arrived whole.
[[nodiscard]] bool isStatusError(QNetworkReply::NetworkError error);

// Whether the reply ended because a redirect broke the rule (another origin, or too many):
// the request then went nowhere else.
[[nodiscard]] bool wasRedirectRefused(const QNetworkReply &reply);

} // namespace HttpPolicy
