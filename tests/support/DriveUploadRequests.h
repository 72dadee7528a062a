#pragma once

#include "support/FakeDriveServer.h"

#include <QByteArray>
#include <QRandomGenerator>

// What the Drive tests of upload sessions read off the fake's request log, and the bytes of
// their files.
namespace DriveUploadRequests {

// A PUT asking what a session holds ("Content-Range: bytes */SIZE"), carrying no bytes.
inline bool isStatusQuery(const FakeDriveServer::Request &request) {
    return request.method == "PUT" && request.header("Content-Range").startsWith("bytes */");
}

// Upload sessions the booth opened.
inline int sessionsStarted(const FakeDriveServer &drive) {
    return int(drive.requests("POST", QStringLiteral("/upload/drive/v3/files")).size());
}

// The same bytes for the same seed, none of them compressible.
inline QByteArray seededBytes(qint64 size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

} // namespace DriveUploadRequests
