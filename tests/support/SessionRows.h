/*
 * Arranges rows for session tests: packages and frames are inserted with raw SQL through
 * TestDatabase, while paid sessions and files go through SessionRepository. Each helper awaits its
 * call synchronously and ends the test process with qFatal on failure, so callers receive plain
 * values. recordFile relies on must and the repository's file listing to find the id the database
 * assigned.
 */
#pragma once

#include "Database/Sql.h"
#include "Repositories/SessionRepository.h"
#include "support/TestDatabase.h"

#include <QTest>

// Rows that session tests arrange: packages, frames and paid sessions.
namespace SessionRows {

// The value of a read the test relies on, returned by value so a range-for over it does not
// outlive it.
template <typename T> T must(QCoro::Task<DbResult<T>> &&task) {
    // qFatal does not return, so the move below runs only on a successful result.
    auto result = await(std::move(task));
    if (!result)
        qFatal("database call failed: %s", qPrintable(result.error().message));
    return std::move(*result);
}

inline SessionConfigSnapshot addPackage(const TestDatabase &db, const QString &label,
                                        qint64 basePrice = 35000) {
    // The INSERT lists values by position, so these fields must follow the column order of
    // session_configs; duration is fixed at 300 seconds and extra photos at 15000.
    const SessionConfigSnapshot package{Sql::newId(), label, 300, basePrice, 15000};
    db.exec(QStringLiteral("INSERT INTO session_configs VALUES ('%1', '%2', %3, %4, %5)")
                .arg(package.id, package.label)
                .arg(package.durationSeconds)
                .arg(package.basePrice)
                .arg(package.extraPhotoPrice));
    return package;
}

inline QString addFrame(const TestDatabase &db, const QString &name) {
    // The category reuses its fresh id as its name, so every frame gets its own category.
    const QString category = Sql::newId();
    const QString frame = Sql::newId();
    db.exec(QStringLiteral("INSERT INTO categories (id, name) VALUES ('%1', '%2')")
                .arg(category, category));
    // Values are positional, with a fixed 1200 by 1800 size and constant timestamps.
    db.exec(QStringLiteral("INSERT INTO frames VALUES ('%1', '%2', '%3', 1200, 1800, NULL, "
                           "'2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000')")
                .arg(frame, name, category));
    return frame;
}

// A paid session created at `createdAt`; answers its id.
inline QString addSession(const SessionRepository &sessions, const SessionConfigSnapshot &package,
                          const QDateTime &createdAt, const QString &name = QStringLiteral("Ayu"),
                          const QString &email = QStringLiteral("ayu@example.com"),
                          qint64 basePaid = 35000, bool skipped = false) {
    // The id is chosen here rather than by the repository, which is why it can be returned.
    const QString id = Sql::newId();
    const auto created =
        await(sessions.createOnPayment(id, name, email, package, basePaid, skipped, createdAt));
    if (!created)
        qFatal("cannot create session: %s", qPrintable(created.error().message));
    return id;
}

inline qint64 recordFile(const SessionRepository &sessions, const QString &sessionId,
                         const QString &fileName,
                         SessionFileRecord::Kind kind = SessionFileRecord::Kind::photo) {
    // The stored path becomes sessions/<sessionId>/<fileName>, with a size of 1000.
    const auto recorded = await(sessions.recordFile(
        sessionId, fileName, kind, QStringLiteral("sessions/%1/%2").arg(sessionId, fileName), 1000,
        QDateTime::currentDateTimeUtc()));
    if (!recorded)
        qFatal("cannot record file: %s", qPrintable(recorded.error().message));
    // Matches by name, so with duplicate names the first listed file's id is returned.
    for (const auto &file : must(sessions.files(sessionId))) {
        if (file.fileName == fileName)
            return *file.id;
    }
    qFatal("recorded file is missing");
}

} // namespace SessionRows
