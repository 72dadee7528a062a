#include "TestSeam/BoothTestSeam.h"

#include "Services/Camera/FakeCamera.h"

namespace {

// Byte strings, not QStringLiteral's UTF-16: `strings` on a binary then shows whether the
// seam is in it.
constexpr char cameraName[] = "KILAPO_TEST_CAMERA";
constexpr char googleName[] = "KILAPO_TEST_GOOGLE";
constexpr char backendName[] = "KILAPO_TEST_BACKEND_URL";

// Plain http to this machine's loopback address, with a port at most: nothing that could
// name another host, and no credentials, path, query or fragment to smuggle one in.
bool isLocalBackend(const QUrl &url) {
    return url.isValid() && url.scheme() == QLatin1String("http") &&
           url.host() == QLatin1String("127.0.0.1") && url.userInfo().isEmpty() &&
           (url.path().isEmpty() || url.path() == QLatin1String("/")) && !url.hasQuery() &&
           !url.hasFragment();
}

// Google's paths on the discard port of the loopback address: a request there is refused.
GoogleDriveAuthService::Endpoints unreachableGoogle() {
    const QString base = QStringLiteral("https://127.0.0.1:9");
    return {QUrl(base + QStringLiteral("/o/oauth2/v2/auth")), QUrl(base + QStringLiteral("/token")),
            QUrl(base + QStringLiteral("/revoke")), QUrl(base + QStringLiteral("/v1/userinfo"))};
}

} // namespace

tl::expected<BoothTestSeam, QString>
BoothTestSeam::fromEnvironment(const QProcessEnvironment &process) {
    const QString cameraVariable = QString::fromLatin1(cameraName);
    const QString backendVariable = QString::fromLatin1(backendName);
    BoothTestSeam seam;
    if (process.contains(cameraVariable)) {
        const QString camera = process.value(cameraVariable);
        if (camera != QLatin1String("fake"))
            return tl::unexpected(
                QStringLiteral("%1 takes only \"fake\", not \"%2\"").arg(cameraVariable, camera));
        seam.fakeCamera = true;
    }
    const QString googleVariable = QString::fromLatin1(googleName);
    if (process.contains(googleVariable)) {
        const QString google = process.value(googleVariable);
        if (google != QLatin1String("fake"))
            return tl::unexpected(
                QStringLiteral("%1 takes only \"fake\", not \"%2\"").arg(googleVariable, google));
        seam.fakeGoogle = true;
    }
    if (process.contains(backendVariable)) {
        const QString text = process.value(backendVariable);
        QUrl url(text, QUrl::StrictMode);
        if (!isLocalBackend(url))
            return tl::unexpected(QStringLiteral("%1 must be http://127.0.0.1[:port], not \"%2\"")
                                      .arg(backendVariable, text));
        // The requests' paths are added to it: the base is the host and port alone.
        url.setPath(QString());
        seam.backendBaseUrl = url;
    }
    return seam;
}

AppEnvironment BoothTestSeam::environment() const {
    AppEnvironment environment;
    if (backendBaseUrl)
        environment.backendBaseUrl = *backendBaseUrl;
    if (fakeCamera)
        environment.camera = std::make_unique<FakeCamera>();
    if (fakeGoogle) {
        environment.googleClientId = QStringLiteral("kilapo-test.apps.googleusercontent.com");
        environment.googleClientSecret = QStringLiteral("kilapo-test-secret");
        environment.googleOAuth = unreachableGoogle();
    }
    return environment;
}
