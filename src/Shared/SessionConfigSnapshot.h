#pragma once

#include <QHashFunctions>
#include <QString>

// The session's own copy of the package the customer chose, so later edits or the
// deletion of the package leave a running or recorded session as it was.
struct SessionConfigSnapshot {
    QString id;
    QString label;
    qint64 durationSeconds = 0;
    qint64 basePrice = 0;       // whole Rupiah
    qint64 extraPhotoPrice = 0; // whole Rupiah, per extra print

    friend bool operator==(const SessionConfigSnapshot &, const SessionConfigSnapshot &) = default;
};

inline size_t qHash(const SessionConfigSnapshot &snapshot, size_t seed = 0) {
    return qHashMulti(seed, snapshot.id, snapshot.label, snapshot.durationSeconds,
                      snapshot.basePrice, snapshot.extraPhotoPrice);
}
