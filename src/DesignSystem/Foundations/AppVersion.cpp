#include "DesignSystem/Foundations/AppVersion.h"

#include "BuildConfig.h"

#include <QStringList>

QString AppVersion::full() {
    const QString configured = QString::fromUtf8(BuildConfig::version);
    // An unset project version comes through as an empty text: read it as absent.
    return fullFrom(configured.isEmpty() ? std::nullopt : std::optional(configured));
}

QString AppVersion::shortVersion() {
    return shortFrom(full());
}

QString AppVersion::fullFrom(const std::optional<QString> &configured) {
    return configured.value_or(QStringLiteral("2"));
}

QString AppVersion::shortFrom(const QString &full) {
    const QStringList pieces = full.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    return QLatin1Char('v') + (pieces.isEmpty() ? full : pieces.first());
}
