#pragma once

#include <QString>
#include <QUrl>

// One sign-in attempt: the authorisation page, the scheme the redirect comes back on, and the
// PKCE verifier and state that tie the redirect to this attempt. Never stored.
struct GoogleSignInRequest {
    QUrl url;
    QString callbackScheme;
    QString verifier;
    QString state;

    friend bool operator==(const GoogleSignInRequest &, const GoogleSignInRequest &) = default;
};
