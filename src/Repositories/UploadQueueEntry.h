#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// A session with files not yet on Drive, for the Drive page's queue.
struct UploadQueueEntry {
    QString sessionId;
    QString sessionName;
    QDateTime createdAt;
    qint64 uploading = 0;
    qint64 pending = 0;
    qint64 failed = 0;
    qint64 maxAttempts = 0;           // among its files not yet uploaded
    std::optional<QString> lastError; // of its newest file that has one, whatever its status

    friend bool operator==(const UploadQueueEntry &, const UploadQueueEntry &) = default;
};
