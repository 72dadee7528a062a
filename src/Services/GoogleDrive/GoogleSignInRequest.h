#pragma once

#include <QString>
#include <QUrl>

// One sign-in attempt: the authorisation page, the loopback address the browser comes back
// to, and the PKCE verifier and state that tie the redirect to this attempt. Never stored.
struct GoogleSignInRequest {
    QUrl url;
    QString redirectUri;
    QString verifier;
    QString state;

    friend bool operator==(const GoogleSignInRequest &, const GoogleSignInRequest &) = default;
};
