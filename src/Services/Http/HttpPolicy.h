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

// The most body bytes an answer may carry: far above any real answer (JSON, an upload's final
// answer), it keeps an answer that never ends from filling the booth's memory.
inline constexpr qint64 maximumAnswerBytes = 4LL * 1024 * 1024;

// Ends the reply as soon as its body passes `limit` bytes (or its length says it will), so
// little more than that is ever read; wasAnswerTooLarge() then tells the caller, which must
// keep none of it.
void capAnswer(QNetworkReply *reply, qint64 limit = maximumAnswerBytes);
[[nodiscard]] bool wasAnswerTooLarge(const QNetworkReply &reply);

// Whether the reply's error comes from the HTTP status alone (4xx and 5xx map to these), so
// the answer itself arrived whole.
[[nodiscard]] bool isStatusError(QNetworkReply::NetworkError error);

// Whether the reply ended because a redirect broke the rule (another origin, or too many):
// the request then went nowhere else.
[[nodiscard]] bool wasRedirectRefused(const QNetworkReply &reply);

} // namespace HttpPolicy
