#pragma once

#include "Services/Secrets/AdminAuthService.h"

#include <QString>

// The staff line for a password check that did not pass: "Wrong password. 2 attempts left.",
// "Wrong password. 1 attempt left." or the lock's sentence. Empty for a success.
[[nodiscard]] QString verifyResultText(const AdminAuthService::VerifyResult &result);
[[nodiscard]] QString wrongPasswordText(int remaining);
[[nodiscard]] QString lockedPasswordText();
