#pragma once

#include "App/AppEnvironment.h"

#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

#include <tl/expected.hpp>

#include <optional>

// Debug builds only (the KILAPO_TEST_SEAMS build option): lets the booth binary's end-to-end
// test start it on the fake camera and a backend on this machine. Release builds compile and
// link none of it, so no variable named here reaches the booth.
struct BoothTestSeam {
    // The backend in place of the build's: only plain http on 127.0.0.1.
    std::optional<QUrl> backendBaseUrl;
    bool fakeCamera = false;
    // A made-up Google client whose endpoints lie on the loopback address, where nothing
    // answers: "Connect" hands the sign-in page to the desktop's browser as with the build's
    // client, and nothing reaches Google.
    bool fakeGoogle = false;

    // Reads KILAPO_TEST_CAMERA ("fake"), KILAPO_TEST_GOOGLE ("fake") and
    // KILAPO_TEST_BACKEND_URL. A value set but not accepted is an error of one line: the booth
    // must then not start at all, so a mistyped address never sends a test's requests to the
    // real backend.
    [[nodiscard]] static tl::expected<BoothTestSeam, QString>
    fromEnvironment(const QProcessEnvironment &process);

    // The build's environment with what the seam replaces. Call it once the application
    // object exists: the fake camera is a QObject.
    [[nodiscard]] AppEnvironment environment() const;
};
