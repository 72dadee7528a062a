/*
 * Turns a password check's result into the sentence shown to staff, picking singular or plural by
 * the attempts left.
 */
#include "Services/Secrets/VerifyResultText.h"

QString wrongPasswordText(int remaining) {
    // remaining 1 gives "Wrong password. 1 attempt left."; 0 or 2 gives "attempts".
    const QString noun = remaining == 1 ? QStringLiteral("attempt") : QStringLiteral("attempts");
    return QStringLiteral("Wrong password. %1 %2 left.").arg(remaining).arg(noun);
}

QString lockedPasswordText() {
    return QStringLiteral("Too many wrong attempts. Restart the app to try again.");
}

QString verifyResultText(const AdminAuthService::VerifyResult &result) {
    switch (result.kind) {
    case AdminAuthService::VerifyResult::Kind::success:
        return {};
    case AdminAuthService::VerifyResult::Kind::wrongPassword:
        return wrongPasswordText(result.remaining);
    case AdminAuthService::VerifyResult::Kind::locked:
        return lockedPasswordText();
    }
    // Reached only for a kind outside the enum, giving the same empty text as a success.
    return {};
}
