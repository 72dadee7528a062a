/*
 * Gives QTest readable renderings of the two session record types, so a failed QCOMPARE prints
 * every field. Each toString overload joins the record's fields in declaration order with ", ".
 * Optional fields go through the text helpers, which print NULL when empty. Dates use
 * StoredDate::format, whether they are optional or not.
 */
#pragma once

#include "Database/Records/SessionFileRecord.h"
#include "Database/Records/SessionRecord.h"
#include "Database/StoredDate.h"

#include <QStringList>
#include <QTest>

// Readable failure messages for the session records.
namespace RecordStrings {
// Present strings are quoted, so an empty value prints as "" and stays distinct from a missing
// one, which prints NULL.
inline QString text(const std::optional<QString> &value) {
    return value ? QLatin1Char('"') + *value + QLatin1Char('"') : QStringLiteral("NULL");
}
inline QString text(const std::optional<qint64> &value) {
    return value ? QString::number(*value) : QStringLiteral("NULL");
}
// Formats the date with the same StoredDate::format used for the required createdAt fields, so
// both kinds of date read alike.
inline QString text(const std::optional<QDateTime> &value) {
    return value ? StoredDate::format(*value) : QStringLiteral("NULL");
}
} // namespace RecordStrings

// Required text fields such as id, name and email appear bare. Optional ones are quoted or NULL.
// For a session with no frame chosen yet, frameId and frameName read "NULL, NULL".
inline char *toString(const SessionRecord &r) {
    using namespace RecordStrings;
    const QStringList parts{r.id,
                            r.name,
                            r.email,
                            text(r.sessionConfigId),
                            text(r.sessionConfigLabel),
                            text(r.frameId),
                            text(r.frameName),
                            text(r.filterId),
                            QString::number(r.mirrored),
                            QString::number(r.basePaid),
                            QString::number(r.extraPrintCount),
                            QString::number(r.extraPrintPaid),
                            QString::number(r.paymentSkipped),
                            text(r.rating),
                            text(r.storageFolder),
                            text(r.driveFolderId),
                            StoredDate::format(r.createdAt),
                            text(r.completedAt)};
    // QTest::toString returns a new[]-allocated string, which QTest frees after it prints the
    // failure message.
    return QTest::toString(parts.join(QStringLiteral(", ")));
}

// kind and uploadStatus go through SessionFileRecord::storedText, so enum values show as the text
// the database holds.
inline char *toString(const SessionFileRecord &r) {
    using namespace RecordStrings;
    const QStringList parts{text(r.id),
                            r.sessionId,
                            r.fileName,
                            SessionFileRecord::storedText(r.kind),
                            r.localPath,
                            text(r.fileSizeBytes),
                            SessionFileRecord::storedText(r.uploadStatus),
                            QString::number(r.uploadAttempts),
                            text(r.lastError),
                            text(r.driveUrl),
                            text(r.uploadedAt),
                            StoredDate::format(r.createdAt)};
    return QTest::toString(parts.join(QStringLiteral(", ")));
}
