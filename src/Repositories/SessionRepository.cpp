/*
 * Carries out each SessionRepository call as a lambda handed to the DatabasePool: write() for
 * changes, read() for lookups, each returned as a task. The lambdas capture their arguments, and
 * dates are formatted into stored text before capture, so nothing refers back to the caller once
 * the task is made. On session_files, pending and failed rows become uploading when a try begins,
 * and a try's end moves the row to uploaded, failed or pending only if it is still uploading. On
 * sessions, the Drive folder columns go from a noted request to a placed folder, with share and
 * link marks that are cleared only for the folder they were made for.
 */
#include "Repositories/SessionRepository.h"

#include "Database/SqlBuilder.h"
#include "Repositories/BaseRepository.h"

namespace {

using Sessions = BaseRepository<SessionRecord>;

// Only the first step is taken, so the query's columns do not matter; a query with no rows answers
// false.
bool rowExists(SQLite::Database &db, const SqlBuilder &query) {
    SQLite::Statement statement = query.prepare(db);
    return statement.executeStep();
}

// Steps the statement to its end, one SessionFileRecord per row in the statement's order; no rows
// give an empty vector.
std::vector<SessionFileRecord> fileRows(SQLite::Database &db, const SqlBuilder &query) {
    SQLite::Statement statement = query.prepare(db);
    std::vector<SessionFileRecord> rows;
    while (statement.executeStep())
        rows.push_back(SessionFileRecord::fromRow(statement));
    return rows;
}

// Reads the four columns by name, so every statement passed here must select drive_folder_id,
// drive_folder_account, drive_share_pending and drive_link_owed.
SessionDriveFolder driveFolderOf(const SQLite::Statement &row) {
    return SessionDriveFolder{
        Sql::optionalText(row, "drive_folder_id"), Sql::optionalText(row, "drive_folder_account"),
        Sql::boolean(row, "drive_share_pending"), Sql::boolean(row, "drive_link_owed")};
}

} // namespace

SessionRepository::SessionRepository(std::shared_ptr<DatabasePool> pool)
    : m_pool(std::move(pool)) {}

QCoro::Task<DbResult<void>>
SessionRepository::createOnPayment(const QString &id, const QString &name, const QString &email,
                                   const SessionConfigSnapshot &config, qint64 basePaid,
                                   bool skipped, const QDateTime &now) const {
    // Both config.id and config.label are copied in, so the label stays when the id is cleared
    // below.
    SessionRecord record{id,       name, email, config.id, config.label, {}, {}, {},  true,
                         basePaid, 0,    0,     skipped,   {},           {}, {}, now, {}};
    // mutable because the moved-in record's sessionConfigId may be reset inside the callback. The
    // package check and the save run in the same callback.
    return m_pool->write([record = std::move(record)](SQLite::Database &db) mutable {
        // Staff may delete the package while its customer pays: the session is kept with
        // its label, as if the package had been deleted afterwards.
        if (!rowExists(db, SqlBuilder("SELECT 1 FROM session_configs WHERE id = ?",
                                      {record.sessionConfigId})))
            record.sessionConfigId.reset();
        Sessions::save(db, record);
    });
}

QCoro::Task<DbResult<void>> SessionRepository::setFrame(const QString &sessionId,
                                                        const QString &frameId,
                                                        const QString &frameName) const {
    return m_pool->write([sessionId, frameId, frameName](SQLite::Database &db) {
        // Starts as the given id and becomes NULL when no frame row matches; frameName is written
        // in both cases.
        std::optional<QString> storedFrameId = frameId;
        if (!rowExists(db, SqlBuilder("SELECT 1 FROM frames WHERE id = ?", {frameId})))
            storedFrameId.reset();
        // An unknown sessionId changes no row, and since the task carries no value the caller is
        // not told.
        SqlBuilder("UPDATE sessions SET frame_id = ?, frame_name = ? WHERE id = ?",
                   {storedFrameId, frameName, sessionId})
            .exec(db);
    });
}

QCoro::Task<DbResult<void>> SessionRepository::setStorageFolder(const QString &sessionId,
                                                                const QString &folder) const {
    return m_pool->write([sessionId, folder](SQLite::Database &db) {
        // Overwrites any earlier folder; an unknown session changes nothing.
        SqlBuilder("UPDATE sessions SET storage_folder = ? WHERE id = ?", {folder, sessionId})
            .exec(db);
    });
}

QCoro::Task<DbResult<void>> SessionRepository::setFilter(const QString &sessionId,
                                                         const QString &filterId,
                                                         bool mirrored) const {
    return m_pool->write([sessionId, filterId, mirrored](SQLite::Database &db) {
        // filterId and mirrored are always written together, so a call replaces both.
        SqlBuilder("UPDATE sessions SET filter_id = ?, mirrored = ? WHERE id = ?",
                   {filterId, mirrored, sessionId})
            .exec(db);
    });
}

QCoro::Task<DbResult<void>> SessionRepository::addExtraPrint(const QString &sessionId, qint64 count,
                                                             qint64 paid) const {
    return m_pool->write([sessionId, count, paid](SQLite::Database &db) {
        // The sums are taken in SQL, not from a value read first: stored 2 prints and 10 paid,
        // plus count 1 and paid 5, gives 3 and 15, and two calls each add their share.
        SqlBuilder("UPDATE sessions\n"
                   "SET extra_print_count = extra_print_count + ?, extra_print_paid = "
                   "extra_print_paid + ?\n"
                   "WHERE id = ?",
                   {count, paid, sessionId})
            .exec(db);
    });
}

QCoro::Task<DbResult<void>> SessionRepository::complete(const QString &sessionId,
                                                        std::optional<qint64> rating,
                                                        const QDateTime &now) const {
    // completed_at is set whether or not a rating is given, so completing again moves the time and
    // replaces the rating.
    return m_pool->write([sessionId, rating, at = StoredDate::format(now)](SQLite::Database &db) {
        SqlBuilder("UPDATE sessions SET rating = ?, completed_at = ? WHERE id = ?",
                   {rating, at, sessionId})
            .exec(db);
    });
}

QCoro::Task<DbResult<void>> SessionRepository::setDriveFolder(const QString &sessionId,
                                                              const QString &folderId) const {
    // Sets only the id: the account, the share and link marks and any noted request stay as they
    // were, unlike placeDriveFolder.
    return m_pool->write([sessionId, folderId](SQLite::Database &db) {
        SqlBuilder("UPDATE sessions SET drive_folder_id = ? WHERE id = ?", {folderId, sessionId})
            .exec(db);
    });
}

QCoro::Task<DbResult<std::optional<SessionDriveFolder>>>
SessionRepository::driveFolder(const QString &sessionId) const {
    return m_pool->read([sessionId](SQLite::Database &db) -> std::optional<SessionDriveFolder> {
        SQLite::Statement row =
            SqlBuilder("SELECT drive_folder_id, drive_folder_account, drive_share_pending, "
                       "drive_link_owed FROM sessions WHERE id = ?",
                       {sessionId})
                .prepare(db);
        // Only a missing session gives none; an existing session always gives a value, even before
        // it has a folder.
        if (!row.executeStep())
            return std::nullopt;
        return driveFolderOf(row);
    });
}

QCoro::Task<DbResult<void>> SessionRepository::placeDriveFolder(const QString &sessionId,
                                                                const QString &folderId,
                                                                const QString &account,
                                                                bool linkOwed) const {
    // The subquery yields the session id only when the session has a folder that differs from
    // folderId; otherwise it yields NULL, and session_id = NULL matches no file. So a first
    // placement, or placing the same folder again, requeues nothing.
    return m_pool->write([sessionId, folderId, account, linkOwed](SQLite::Database &db) {
        // Files uploaded into another folder go up again into this one, and so do those still
        // going into it: their tries can no longer mark them (they end only a row uploading).
        SqlBuilder("UPDATE session_files SET upload_status = 'pending', upload_attempts = 0, "
                   "last_error = NULL\n"
                   "WHERE upload_status IN ('uploaded', 'uploading') AND session_id = (\n"
                   "  SELECT id FROM sessions WHERE id = ? AND drive_folder_id IS NOT NULL "
                   "AND drive_folder_id <> ?)",
                   {sessionId, folderId})
            .exec(db);
        // Must run after the files' reset, whose subquery compares the old drive_folder_id with
        // folderId; once this sets the new id that test matches nothing. max() only raises the
        // mark: owed 1 with linkOwed false stays 1, owed 0 with true becomes 1. The share is
        // always marked pending, and the noted request is cleared.
        SqlBuilder("UPDATE sessions SET drive_folder_id = ?, drive_folder_account = ?, "
                   "drive_share_pending = 1, drive_link_owed = max(drive_link_owed, ?), "
                   "drive_folder_asked_account = NULL, drive_folder_asked_parent = NULL "
                   "WHERE id = ?",
                   {folderId, account, linkOwed, sessionId})
            .exec(db);
    });
}

QCoro::Task<DbResult<std::optional<AskedDriveFolder>>>
SessionRepository::askedDriveFolder(const QString &sessionId) const {
    return m_pool->read([sessionId](SQLite::Database &db) -> std::optional<AskedDriveFolder> {
        // Both asked columns must be set; a row with only one of them set counts as no request.
        SQLite::Statement row =
            SqlBuilder("SELECT drive_folder_asked_account, drive_folder_asked_parent "
                       "FROM sessions WHERE id = ? AND drive_folder_asked_account IS NOT NULL "
                       "AND drive_folder_asked_parent IS NOT NULL",
                       {sessionId})
                .prepare(db);
        if (!row.executeStep())
            return std::nullopt;
        // Sql::text is used directly because the WHERE clause has already excluded NULL in both
        // columns.
        return AskedDriveFolder{Sql::text(row, "drive_folder_asked_account"),
                                Sql::text(row, "drive_folder_asked_parent")};
    });
}

QCoro::Task<DbResult<bool>>
SessionRepository::noteDriveFolderAsked(const QString &sessionId,
                                        const AskedDriveFolder &asked) const {
    return m_pool->write([sessionId, asked](SQLite::Database &db) {
        // exec reports the number of changed rows, so false means no session has this id. Any
        // request noted before is overwritten.
        return SqlBuilder("UPDATE sessions SET drive_folder_asked_account = ?, "
                          "drive_folder_asked_parent = ? WHERE id = ?",
                          {asked.account, asked.parent, sessionId})
                   .exec(db) > 0;
    });
}

QCoro::Task<DbResult<void>>
SessionRepository::forgetDriveFolderAsked(const QString &sessionId,
                                          const AskedDriveFolder &asked) const {
    return m_pool->write([sessionId, asked](SQLite::Database &db) {
        // Both columns must match: after (account, p1) and then (account, p2) are noted,
        // forgetting (account, p1) changes nothing and p2 stays noted.
        SqlBuilder("UPDATE sessions SET drive_folder_asked_account = NULL, "
                   "drive_folder_asked_parent = NULL WHERE id = ? "
                   "AND drive_folder_asked_account = ? AND drive_folder_asked_parent = ?",
                   {sessionId, asked.account, asked.parent})
            .exec(db);
    });
}

QCoro::Task<DbResult<void>>
SessionRepository::markDriveFolderShared(const QString &sessionId, const QString &folderId) const {
    return m_pool->write([sessionId, folderId](SQLite::Database &db) {
        // The folder test keeps a share made for a replaced folder from clearing the pending share
        // of the session's current one.
        SqlBuilder("UPDATE sessions SET drive_share_pending = 0 "
                   "WHERE id = ? AND drive_folder_id = ?",
                   {sessionId, folderId})
            .exec(db);
    });
}

QCoro::Task<DbResult<std::vector<OwedDriveLink>>> SessionRepository::owedDriveLinks() const {
    return m_pool->read([](SQLite::Database &db) {
        // No parameters, so a plain Statement is used. A link is listed only once its folder's
        // share is no longer pending, so markDriveFolderShared has to run before the link shows up
        // here.
        SQLite::Statement row(
            db, "SELECT id, drive_folder_id, drive_folder_account, drive_share_pending, "
                "drive_link_owed FROM sessions WHERE drive_link_owed = 1 "
                "AND drive_share_pending = 0 AND drive_folder_id IS NOT NULL ORDER BY created_at");
        std::vector<OwedDriveLink> owed;
        while (row.executeStep())
            owed.push_back(OwedDriveLink{Sql::text(row, "id"), driveFolderOf(row)});
        return owed;
    });
}

QCoro::Task<DbResult<void>> SessionRepository::markDriveLinkSent(const QString &sessionId,
                                                                 const QString &folderId) const {
    return m_pool->write([sessionId, folderId](SQLite::Database &db) {
        // The same folder guard as markDriveFolderShared: a link sent for an old folder leaves the
        // new folder's link owed.
        SqlBuilder("UPDATE sessions SET drive_link_owed = 0 WHERE id = ? AND drive_folder_id = ?",
                   {sessionId, folderId})
            .exec(db);
    });
}

QCoro::Task<DbResult<void>>
SessionRepository::markDriveSharesPending(const QStringList &folderIds,
                                          const QString &account) const {
    return m_pool->write([folderIds, account](SQLite::Database &db) {
        // One UPDATE per folder, all in the same write callback; an empty list writes nothing.
        // Every session with the folder is marked, and coalesce fills the account only where it is
        // NULL, keeping any account already set.
        for (const QString &folderId : folderIds) {
            SqlBuilder("UPDATE sessions SET drive_share_pending = 1, "
                       "drive_folder_account = coalesce(drive_folder_account, ?) "
                       "WHERE drive_folder_id = ?",
                       {account, folderId})
                .exec(db);
        }
    });
}

QCoro::Task<DbResult<std::optional<SessionRecord>>>
SessionRepository::find(const QString &id) const {
    // Delegates to BaseRepository; an unknown id gives none.
    return m_pool->read([id](SQLite::Database &db) { return Sessions::find(db, id); });
}

QCoro::Task<DbResult<bool>> SessionRepository::deleteById(const QString &id) const {
    // Answers whatever Sessions::remove reports for the id.
    return m_pool->write([id](SQLite::Database &db) { return Sessions::remove(db, id); });
}

QCoro::Task<DbResult<void>>
SessionRepository::recordFile(const QString &sessionId, const QString &fileName,
                              SessionFileRecord::Kind kind, const QString &localPath,
                              std::optional<qint64> sizeBytes, const QDateTime &now) const {
    // kind is turned into its stored text and now is formatted before capture, so the lambda binds
    // only stored values.
    return m_pool->write([sessionId, fileName, kind = SessionFileRecord::storedText(kind),
                          localPath, sizeBytes,
                          at = StoredDate::format(now)](SQLite::Database &db) {
        // Upsert on (session_id, file_name). On conflict only the listed columns change, so id and
        // created_at stay. The status goes back to pending, which makes a running try's later
        // markUploaded or markFailed miss its guard. The kept Drive upload session is cleared, so
        // the new bytes are never resumed into the old bytes' upload.
        SqlBuilder(
            "INSERT INTO session_files (session_id, file_name, kind, local_path, file_size_bytes, "
            "upload_status, upload_attempts, created_at)\n"
            "VALUES (?, ?, ?, ?, ?, 'pending', 0, ?)\n"
            "ON CONFLICT (session_id, file_name) DO UPDATE SET\n"
            "  kind = excluded.kind, local_path = excluded.local_path, file_size_bytes = "
            "excluded.file_size_bytes,\n"
            "  upload_status = 'pending', upload_attempts = 0, last_error = NULL, drive_url = "
            "NULL, uploaded_at = NULL,\n"
            "  drive_upload_session = NULL, drive_upload_folder = NULL, drive_upload_size = NULL",
            {sessionId, fileName, kind, localPath, sizeBytes, at})
            .exec(db);
    });
}

QCoro::Task<DbResult<std::vector<SessionFileRecord>>>
SessionRepository::files(const QString &sessionId) const {
    return m_pool->read([sessionId](SQLite::Database &db) {
        // Ordering by id gives recording order; a file recorded again keeps its id and so its
        // place.
        return fileRows(db, SqlBuilder("SELECT * FROM session_files WHERE session_id = ? "
                                       "ORDER BY id ASC",
                                       {sessionId}));
    });
}

QCoro::Task<DbResult<std::vector<SessionFileRecord>>>
SessionRepository::filesToUpload(const QString &sessionId) const {
    return m_pool->read([sessionId](SQLite::Database &db) {
        // Uploading and uploaded files are left out, so a file with a try in progress is not
        // handed out a second time.
        return fileRows(db, SqlBuilder("SELECT * FROM session_files WHERE session_id = ? "
                                       "AND upload_status IN ('pending', 'failed') "
                                       "ORDER BY id ASC",
                                       {sessionId}));
    });
}

QCoro::Task<DbResult<std::vector<SessionRecord>>> SessionRepository::sessionsToUpload() const {
    return m_pool->read([](SQLite::Database &db) {
        // The IN subquery lists each session once, however many of its files are waiting.
        SQLite::Statement query(
            db, "SELECT * FROM sessions WHERE id IN (\n"
                "  SELECT session_id FROM session_files WHERE upload_status IN ('pending', "
                "'failed')\n"
                ") ORDER BY created_at");
        std::vector<SessionRecord> sessions;
        while (query.executeStep())
            sessions.push_back(SessionRecord::fromRow(query));
        return sessions;
    });
}

QCoro::Task<DbResult<void>> SessionRepository::markUploading(qint64 fileId) const {
    return m_pool->write([fileId](SQLite::Database &db) {
        // Unlike markUploadingInto there is no guard: the status changes whatever it was, and
        // every call adds an attempt.
        SqlBuilder("UPDATE session_files SET upload_status = 'uploading', upload_attempts = "
                   "upload_attempts + 1 WHERE id = ?",
                   {fileId})
            .exec(db);
    });
}

QCoro::Task<DbResult<bool>> SessionRepository::markUploadingInto(qint64 fileId,
                                                                 const QString &folderId) const {
    return m_pool->write([fileId, folderId](SQLite::Database &db) {
        // The join fails when the file or its session is missing, or when the session's folder is
        // no longer folderId. In that case no attempt is counted and false is answered. The check
        // and the update run in the same write callback.
        if (!rowExists(db, SqlBuilder("SELECT 1 FROM session_files f JOIN sessions s "
                                      "ON s.id = f.session_id "
                                      "WHERE f.id = ? AND s.drive_folder_id = ?",
                                      {fileId, folderId})))
            return false;
        SqlBuilder("UPDATE session_files SET upload_status = 'uploading', upload_attempts = "
                   "upload_attempts + 1 WHERE id = ?",
                   {fileId})
            .exec(db);
        return true;
    });
}

QCoro::Task<DbResult<void>> SessionRepository::markUploaded(qint64 fileId,
                                                            const std::optional<QString> &driveURL,
                                                            const QDateTime &now) const {
    return m_pool->write([fileId, driveURL, at = StoredDate::format(now)](SQLite::Database &db) {
        // The uploading guard drops late answers, and a nullopt driveURL is stored as NULL. The
        // kept upload session is cleared because it has served its purpose.
        SqlBuilder("UPDATE session_files SET upload_status = 'uploaded', drive_url = ?, "
                   "uploaded_at = ?, last_error = NULL, drive_upload_session = NULL, "
                   "drive_upload_folder = NULL, drive_upload_size = NULL "
                   "WHERE id = ? AND upload_status = 'uploading'",
                   {driveURL, at, fileId})
            .exec(db);
    });
}

QCoro::Task<DbResult<void>> SessionRepository::markFailed(qint64 fileId,
                                                          const QString &error) const {
    return m_pool->write([fileId, error](SQLite::Database &db) {
        // Attempts and the kept upload session columns stay, so uploadSession can still hand that
        // session to a later try into the same folder.
        SqlBuilder("UPDATE session_files SET upload_status = 'failed', last_error = ? WHERE id = ? "
                   "AND upload_status = 'uploading'",
                   {error, fileId})
            .exec(db);
    });
}

QCoro::Task<DbResult<void>> SessionRepository::requeueUpload(qint64 fileId) const {
    return m_pool->write([fileId](SQLite::Database &db) {
        // Attempts and kept session columns are left alone; uploadSession also requires the folder
        // to match, so a try into the replacing folder does not find the trashed folder's session.
        SqlBuilder("UPDATE session_files SET upload_status = 'pending' WHERE id = ? "
                   "AND upload_status = 'uploading'",
                   {fileId})
            .exec(db);
    });
}

QCoro::Task<DbResult<std::optional<KeptUploadSession>>>
SessionRepository::uploadSession(qint64 fileId, const QString &folderId) const {
    return m_pool->read(
        [fileId, folderId](SQLite::Database &db) -> std::optional<KeptUploadSession> {
            // Requires both a kept session and a matching folder; the size may still be NULL.
            SQLite::Statement row =
                SqlBuilder("SELECT drive_upload_session, drive_upload_size FROM session_files "
                           "WHERE id = ? AND drive_upload_folder = ? "
                           "AND drive_upload_session IS NOT NULL",
                           {fileId, folderId})
                    .prepare(db);
            if (!row.executeStep())
                return std::nullopt;
            // The dereference holds because the WHERE clause excludes rows with a NULL
            // drive_upload_session.
            return KeptUploadSession{*Sql::optionalText(row, "drive_upload_session"),
                                     Sql::optionalInteger(row, "drive_upload_size")};
        });
}

QCoro::Task<DbResult<bool>>
SessionRepository::keepUploadSession(qint64 fileId, const QString &folderId,
                                     const KeptUploadSession &session) const {
    return m_pool->write([fileId, folderId, session](SQLite::Database &db) {
        // The uploading guard gives false for a file recorded anew or already finished, so nothing
        // is kept for it.
        return SqlBuilder("UPDATE session_files SET drive_upload_session = ?, "
                          "drive_upload_folder = ?, drive_upload_size = ? "
                          "WHERE id = ? AND upload_status = 'uploading'",
                          {session.address, folderId, session.size, fileId})
                   .exec(db) > 0;
    });
}

QCoro::Task<DbResult<void>> SessionRepository::forgetUploadSession(qint64 fileId) const {
    return m_pool->write([fileId](SQLite::Database &db) {
        // Clears all three columns together, so uploadSession gives none for any folder
        // afterwards.
        SqlBuilder("UPDATE session_files SET drive_upload_session = NULL, "
                   "drive_upload_folder = NULL, drive_upload_size = NULL "
                   "WHERE id = ? AND upload_status = 'uploading'",
                   {fileId})
            .exec(db);
    });
}

QCoro::Task<DbResult<void>> SessionRepository::markFailedBeforeTry(qint64 fileId,
                                                                   const QString &error) const {
    return m_pool->write([fileId, error](SQLite::Database &db) {
        // No status guard and attempts untouched: a pending file becomes failed with this message,
        // without counting a try.
        SqlBuilder("UPDATE session_files SET upload_status = 'failed', last_error = ? WHERE id = ?",
                   {error, fileId})
            .exec(db);
    });
}

QCoro::Task<DbResult<void>> SessionRepository::resetStaleUploads() const {
    return m_pool->write([](SQLite::Database &db) {
        // Matches every uploading row in the table. If it runs while a try is still going, that
        // try's row becomes failed and its later markUploaded changes nothing.
        db.exec("UPDATE session_files SET upload_status = 'failed' WHERE upload_status = "
                "'uploading'");
    });
}

QCoro::Task<DbResult<void>> SessionRepository::retryUploads(const QString &sessionId) const {
    return m_pool->write([sessionId](SQLite::Database &db) {
        // Only failed rows change; pending, uploading and uploaded files are left as they are. The
        // kept upload session columns stay, so the next try into the same folder can resume.
        SqlBuilder("UPDATE session_files SET upload_status = 'pending', upload_attempts = 0, "
                   "last_error = NULL\n"
                   "WHERE session_id = ? AND upload_status = 'failed'",
                   {sessionId})
            .exec(db);
    });
}
