#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The app's version: the full text from the build's configuration, and the short "v" form the
// customer screens show. Both are computed on every read.
class AppVersion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString full READ full CONSTANT)
    Q_PROPERTY(QString short READ shortVersion CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] static QString full();
    [[nodiscard]] static QString shortVersion();

    // The rules: the configured text when there is one, else "2"; and "v" followed by the
    // first non-empty dot-separated piece, or by the whole text when it has none.
    [[nodiscard]] static QString fullFrom(const std::optional<QString> &configured);
    [[nodiscard]] static QString shortFrom(const QString &full);
};
