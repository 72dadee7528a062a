#pragma once

#include "Platform/MonotonicClock.h"
#include "Shared/SessionConfigSnapshot.h"

#include <QMap>
#include <QString>

#include <optional>

// Everything the booth knows about the running customer session, in memory. A plain value:
// readers get a copy, writers change fields and store the record back. Files are absolute
// local paths; photos and clips are keyed by the frame's 0-based slot index.
struct SessionState {
    QString id; // lower-case UUID: also the id of the session's row and its folder's name
    QString name;
    QString email;
    std::optional<SessionConfigSnapshot> sessionConfig;
    std::optional<MonotonicClock::TimePoint> deadline; // end of the paid time
    std::optional<QString> paymentTransactionId;       // in memory only
    qint64 totalPaid = 0;                              // base plus extra prints, whole Rupiah
    std::optional<QString> frameId;
    std::optional<QString> filterId;
    bool mirrored = true;
    QMap<int, QString> photos;
    QMap<int, QString> liveClips;
    qint64 extraPrintCount = 0;
    qint64 extraPrintAmount = 0;
    std::optional<qint64> extraPrintRequest; // prints waiting for their payment
    std::optional<QString> compositePath;
    std::optional<QString> liveVideoPath;
    std::optional<QString> driveFolderId;
    bool emailSent = false;
    std::optional<qint64> rating;

    friend bool operator==(const SessionState &, const SessionState &) = default;
};
