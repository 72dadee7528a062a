#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

// A file on Drive, for the Drive page's uploaded-files table.
struct UploadedFile {
    qint64 id = 0;
    QString sessionName;
    QString fileName;
    std::optional<qint64> sizeBytes;
    std::optional<QDateTime> uploadedAt;
    std::optional<QUrl> driveURL; // absent when not stored or not a valid URL

    friend bool operator==(const UploadedFile &, const UploadedFile &) = default;
};
