#pragma once

#include "support/RawSecrets.h"

#include <QTest>

// The tests of anything kept in the secret store need a real, unlocked Secret Service on the
// session bus; scripts/test starts one. Without it such a test fails at once with this hint,
// rather than later with a puzzling keychain failure.
#define KILAPO_REQUIRE_SECRET_SERVICE()                                                            \
    do {                                                                                           \
        if (!RawSecrets::available())                                                              \
            QFAIL("No unlocked Secret Service on the session bus: run the tests through "          \
                  "scripts/test.");                                                                \
    } while (false)
