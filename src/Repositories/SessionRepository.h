#pragma once

#include "Database/DatabasePool.h"
#include "Database/Records/SessionFileRecord.h"
#include "Database/Records/SessionRecord.h"
#include "Database/SqlBuilder.h"
#include "Repositories/DashboardStats.h"
#include "Repositories/DateInterval.h"
#include "Repositories/KeptUploadSession.h"
#include "Repositories/ReportCalendar.h"
#include "Repositories/ReportPeriod.h"
#include "Repositories/SessionBucket.h"
#include "Repositories/SessionDriveFolder.h"
#include "Repositories/SessionListPage.h"
#include "Repositories/SessionQuery.h"
#include "Repositories/StoredSession.h"
#include "Repositories/UploadQueueEntry.h"
#include "Repositories/UploadedFilesPage.h"
#include "Shared/SessionConfigSnapshot.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Every read and write of `sessions` and `session_files`: a session's life from payment to
// rating, its files and their upload states, the staff listings and the dashboard figures.
// Keeps no state of its own: each answer comes from the database at the time of the call,
// each write is one transaction and each read sees one committed state.
class SessionRepository {
public:
    explicit SessionRepository(std::shared_ptr<DatabasePool> pool);

    [[nodiscard]] const std::shared_ptr<DatabasePool> &pool() const { return m_pool; }

    // --- The session's life ---

    // Writes the row of a paid (or staff-skipped) session, replacing every column of a row
    // with the same id. A package deleted meanwhile leaves the id NULL and keeps the label,
    // so the paid session is never lost.
    QCoro::Task<DbResult<void>> createOnPayment(const QString &id, const QString &name,
                                                const QString &email,
                                                const SessionConfigSnapshot &config,
                                                qint64 basePaid, bool skipped,
                                                const QDateTime &now) const;
    // A frame deleted meanwhile leaves frame_id NULL and keeps the name.
    QCoro::Task<DbResult<void>> setFrame(const QString &sessionId, const QString &frameId,
                                         const QString &frameName) const;
    QCoro::Task<DbResult<void>> setStorageFolder(const QString &sessionId,
                                                 const QString &folder) const;
    QCoro::Task<DbResult<void>> setFilter(const QString &sessionId, const QString &filterId,
                                          bool mirrored) const;
    // Adds to the stored totals, so purchases sum whatever the caller holds in memory.
    QCoro::Task<DbResult<void>> addExtraPrint(const QString &sessionId, qint64 count,
                                              qint64 paid) const;
    // A rating outside 1 to 5 fails with the table's constraint error; none completes the
    // session unrated.
    QCoro::Task<DbResult<void>> complete(const QString &sessionId, std::optional<qint64> rating,
                                         const QDateTime &now) const;
    QCoro::Task<DbResult<void>> setDriveFolder(const QString &sessionId,
                                               const QString &folderId) const;
    // The session's Drive folder with its account and marks; none without such a session.
    QCoro::Task<DbResult<std::optional<SessionDriveFolder>>>
    driveFolder(const QString &sessionId) const;
    // A folder just made in `account`'s Drive becomes the session's, its share still to be
    // made. When it replaces another folder (one the account cannot reach, or in Drive's
    // trash), the session's uploaded files, and those whose upload into the old folder is
    // still running, go back to pending, so each goes up again into the new one; the old
    // folder and its files are left where they are. `linkOwed`: the customer was given the
    // old folder's link and is owed the new one (a link still owed stays owed). A request to
    // make the folder noted with the session is done with.
    QCoro::Task<DbResult<void>> placeDriveFolder(const QString &sessionId, const QString &folderId,
                                                 const QString &account,
                                                 bool linkOwed = false) const;
    // The request to make the session's folder that Drive may have carried out unanswered;
    // none once the folder is placed, after Drive refused it, or without such a session.
    QCoro::Task<DbResult<std::optional<AskedDriveFolder>>>
    askedDriveFolder(const QString &sessionId) const;
    // Notes, before the request goes, that Drive is asked to make the session's folder, in
    // place of any request noted before. Answers whether the session's row took it.
    QCoro::Task<DbResult<bool>> noteDriveFolderAsked(const QString &sessionId,
                                                     const AskedDriveFolder &asked) const;
    // Drive refused that request: nothing was made. Changes nothing when another was noted
    // since.
    QCoro::Task<DbResult<void>> forgetDriveFolderAsked(const QString &sessionId,
                                                       const AskedDriveFolder &asked) const;
    // The share of the session's folder holds. Changes nothing when the session has another
    // folder by now.
    QCoro::Task<DbResult<void>> markDriveFolderShared(const QString &sessionId,
                                                      const QString &folderId) const;
    // Sessions whose customer is owed the link of their shared Drive folder, oldest first.
    QCoro::Task<DbResult<std::vector<OwedDriveLink>>> owedDriveLinks() const;
    // The customer has the link of `folderId`. Changes nothing when the session has another
    // folder by now: that one's link is still owed.
    QCoro::Task<DbResult<void>> markDriveLinkSent(const QString &sessionId,
                                                  const QString &folderId) const;
    // Sessions whose folder is one of `folderIds` get their share marked as still to be made;
    // those with no account yet are noted as `account`'s. One transaction.
    QCoro::Task<DbResult<void>> markDriveSharesPending(const QStringList &folderIds,
                                                       const QString &account) const;
    QCoro::Task<DbResult<std::optional<SessionRecord>>> find(const QString &id) const;
    // The session's file rows go with it; files on disk are left alone.
    QCoro::Task<DbResult<bool>> deleteById(const QString &id) const;

    // --- Files and upload states ---

    // Records a rendered file as pending; recording the same name again starts its upload
    // over, keeping the row's id and creation time.
    QCoro::Task<DbResult<void>> recordFile(const QString &sessionId, const QString &fileName,
                                           SessionFileRecord::Kind kind, const QString &localPath,
                                           std::optional<qint64> sizeBytes,
                                           const QDateTime &now) const;
    // All of a session's files, in recording order.
    QCoro::Task<DbResult<std::vector<SessionFileRecord>>> files(const QString &sessionId) const;
    // Its pending and failed files, in recording order.
    QCoro::Task<DbResult<std::vector<SessionFileRecord>>>
    filesToUpload(const QString &sessionId) const;
    // Sessions with a pending or failed file, oldest first.
    QCoro::Task<DbResult<std::vector<SessionRecord>>> sessionsToUpload() const;

    // An upload try begins: uploading, attempts + 1.
    QCoro::Task<DbResult<void>> markUploading(qint64 fileId) const;
    // The same for a try into `folderId`, only while that is still the session's folder;
    // answers whether the try may begin.
    QCoro::Task<DbResult<bool>> markUploadingInto(qint64 fileId, const QString &folderId) const;
    // An upload try ended. Both change the row only while it is still uploading, so a try of
    // earlier content that ends after the file was recorded again changes nothing.
    QCoro::Task<DbResult<void>> markUploaded(qint64 fileId, const std::optional<QString> &driveURL,
                                             const QDateTime &now) const;
    QCoro::Task<DbResult<void>> markFailed(qint64 fileId, const QString &error) const;
    // A try that went into a folder found in Drive's trash: pending again, to go up into the
    // folder that replaces it. Changes the row only while it is uploading.
    QCoro::Task<DbResult<void>> requeueUpload(qint64 fileId) const;
    // The Drive upload session the file's tries into `folderId` go on with; none before its
    // first, once it went up, once the file was recorded anew, or once it was let go.
    QCoro::Task<DbResult<std::optional<KeptUploadSession>>>
    uploadSession(qint64 fileId, const QString &folderId) const;
    // Keeps the session for the file's tries into `folderId`, only while a try of the file
    // runs (uploading): a file recorded anew meanwhile keeps none of its old bytes' session.
    // Answers whether it was kept.
    QCoro::Task<DbResult<bool>> keepUploadSession(qint64 fileId, const QString &folderId,
                                                  const KeptUploadSession &session) const;
    // Lets the file's session go (it can no longer serve), only while a try of the file runs.
    QCoro::Task<DbResult<void>> forgetUploadSession(qint64 fileId) const;
    // A waiting file fails without a try (its session's Drive folder could not be made):
    // failed with the message whatever its status, attempts unchanged.
    QCoro::Task<DbResult<void>> markFailedBeforeTry(qint64 fileId, const QString &error) const;
    // Tries cut off by the app stopping: every uploading file becomes failed, attempts and
    // last error kept.
    QCoro::Task<DbResult<void>> resetStaleUploads() const;
    // Staff retry: the session's failed files become pending with 0 attempts and no error.
    QCoro::Task<DbResult<void>> retryUploads(const QString &sessionId) const;

    // --- Staff listings ---

    // One page of the sessions list, newest first, with the number of sessions the query
    // matches; both from the same read.
    QCoro::Task<DbResult<SessionListPage>> list(const SessionQuery &query, const QDateTime &now,
                                                const ReportCalendar &calendar) const;
    // Sessions whose storage folder is set, newest first.
    QCoro::Task<DbResult<std::vector<StoredSession>>> withFilesOnDisk() const;
    // Sessions with files not yet uploaded, newest first.
    QCoro::Task<DbResult<std::vector<UploadQueueEntry>>> uploadQueue() const;
    // Uploaded files, last uploaded first, with their number in all.
    QCoro::Task<DbResult<UploadedFilesPage>> uploadedFiles(qint64 page, qint64 pageSize) const;

    // --- Dashboard figures ---

    QCoro::Task<DbResult<DashboardStats>> dashboardStats(qint64 recentLimit, const QDateTime &now,
                                                         const ReportCalendar &calendar) const;
    // One bucket per elapsed hour (today) or calendar day (week, month) of the period,
    // empty ones included, in time order.
    QCoro::Task<DbResult<std::vector<SessionBucket>>>
    series(ReportPeriod period, const QDateTime &now, const ReportCalendar &calendar) const;

    // --- The statements behind the listings and figures, for checks and measurements ---

    struct ListStatements {
        SqlBuilder filtered; // every matching session with its upload state, unordered
        SqlBuilder count;
        SqlBuilder page;
    };
    [[nodiscard]] static ListStatements
    listStatements(const SessionQuery &query, const QDateTime &now, const ReportCalendar &calendar);

    struct DashboardStatements {
        SqlBuilder totals;
        SqlBuilder today;
        SqlBuilder recent;
    };
    [[nodiscard]] static DashboardStatements dashboardStatements(qint64 recentLimit,
                                                                 const QDateTime &startOfToday);

    // A session of a period: its stored creation time and its revenue.
    struct SeriesRow {
        std::string createdAt;
        qint64 revenue = 0;
    };
    [[nodiscard]] static SqlBuilder seriesStatement(const DateInterval &interval);
    [[nodiscard]] static std::vector<SeriesRow> readSeriesRows(SQLite::Statement &statement);
    [[nodiscard]] static std::vector<QDateTime>
    bucketStarts(ReportPeriod period, const DateInterval &interval, const ReportCalendar &calendar);
    // Each row falls into the last bucket that starts at or before it.
    [[nodiscard]] static std::vector<SessionBucket>
    groupIntoBuckets(const std::vector<SeriesRow> &rows, const std::vector<QDateTime> &starts);

private:
    std::shared_ptr<DatabasePool> m_pool;
};
