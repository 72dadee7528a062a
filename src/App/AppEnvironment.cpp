/*
 * Turns the build configuration's backend address into a QUrl.
 */
#include "App/AppEnvironment.h"

#include "BuildConfig.h"

QUrl AppEnvironment::buildBackendBaseUrl() {
    return QUrl(QString::fromUtf8(BuildConfig::backendBaseUrl));
}
