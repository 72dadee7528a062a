#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// Body of POST /api/__internal__/kilapo/email/photo-qr.
struct PhotoEmailRequest {
    QString deviceId;
    QStringList to; // a JSON array, even for the one address this booth sends
    QString customerName;
    QString packageName; // may be empty
    qint64 amount = 0;   // whole Rupiah
    QString photoUrl;

    [[nodiscard]] QJsonObject toJson() const;

    friend bool operator==(const PhotoEmailRequest &, const PhotoEmailRequest &) = default;
};
