#pragma once

#include <QDateTime>
#include <QString>

// A session whose files are still in the storage root, for the storage page.
struct StoredSession {
    QString id;
    QString name;
    QDateTime createdAt;
    QString storageFolder;

    friend bool operator==(const StoredSession &, const StoredSession &) = default;
};
