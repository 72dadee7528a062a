// SessionRepository: the staff listings (sessions list, stored sessions, upload queue,
// uploaded files).
#include "Repositories/SessionRepository.h"

#include "Database/StoredDateColumn.h"

namespace {

// Every session with its derived upload state. The state is worked out per session from
// its own file rows (failed over uploading over pending over uploaded; no files: none), so the
// page, which walks the newest sessions until it has enough, probes only the sessions it
// reaches; each probe is one seek in the index of files not yet uploaded.
constexpr const char baseStatement[] =
    "SELECT * FROM (\n"
    "  SELECT s.*,\n"
    "         s.base_paid + s.extra_print_paid AS total_paid,\n"
    "         CASE\n"
    "           WHEN NOT EXISTS (SELECT 1 FROM session_files f WHERE f.session_id = s.id)\n"
    "             THEN 'none'\n"
    "           WHEN EXISTS (SELECT 1 FROM session_files f\n"
    "                        WHERE f.session_id = s.id AND f.upload_status <> 'uploaded'\n"
    "                          AND f.upload_status = 'failed')\n"
    "             THEN 'failed'\n"
    "           WHEN EXISTS (SELECT 1 FROM session_files f\n"
    "                        WHERE f.session_id = s.id AND f.upload_status <> 'uploaded'\n"
    "                          AND f.upload_status = 'uploading')\n"
    "             THEN 'uploading'\n"
    "           WHEN EXISTS (SELECT 1 FROM session_files f\n"
    "                        WHERE f.session_id = s.id AND f.upload_status <> 'uploaded'\n"
    "                          AND f.upload_status = 'pending')\n"
    "             THEN 'pending'\n"
    "           ELSE 'uploaded'\n"
    "         END AS upload_state\n"
    "  FROM sessions s\n"
    ") ";

// The file figures of the page's sessions only, counted once the page is chosen.
constexpr const char pageFigures[] =
    "SELECT page.*,\n"
    "       (SELECT COUNT(*) FROM session_files f WHERE f.session_id = page.id) AS file_count,\n"
    "       (SELECT COUNT(*) FROM session_files f\n"
    "        WHERE f.session_id = page.id AND +f.upload_status = 'uploaded') AS uploaded_count,\n"
    "       (SELECT COUNT(*) FROM session_files f\n"
    "        WHERE f.session_id = page.id AND +f.upload_status = 'failed') AS failed_count\n"
    "FROM (";

// The same sessions without their upload state, for the count. A state filter becomes a
// condition on the session's id answered by the small index of files not yet uploaded (the
// "upload_status <> 'uploaded'" term is what lets the planner use it; the "+" keeps it from
// the status-only index, whose rows would each need the file's row for its session), so
// counting a state over a year reads those files once, not every session's files.
constexpr const char countedStatement[] =
    "SELECT COUNT(*) FROM (\n"
    "  SELECT s.*, s.base_paid + s.extra_print_paid AS total_paid FROM sessions s\n"
    ") AS counted ";

// Mirrors the precedence of the derived state above: failed over uploading over pending
// over uploaded, and none for a session without files.
SqlBuilder stateCondition(SessionUploadState state) {
    switch (state) {
    case SessionUploadState::failed:
        return SqlBuilder("counted.id IN (SELECT session_id FROM session_files WHERE "
                          "upload_status <> 'uploaded' AND +upload_status = 'failed')");
    case SessionUploadState::uploading:
        return SqlBuilder("counted.id IN (SELECT session_id FROM session_files WHERE "
                          "upload_status <> 'uploaded' AND +upload_status = 'uploading') "
                          "AND NOT EXISTS (SELECT 1 FROM session_files f WHERE f.session_id = "
                          "counted.id AND f.upload_status <> 'uploaded' AND f.upload_status = "
                          "'failed')");
    case SessionUploadState::pending:
        return SqlBuilder("counted.id IN (SELECT session_id FROM session_files WHERE "
                          "upload_status <> 'uploaded' AND +upload_status = 'pending') "
                          "AND NOT EXISTS (SELECT 1 FROM session_files f WHERE f.session_id = "
                          "counted.id AND f.upload_status <> 'uploaded' AND f.upload_status IN "
                          "('failed', 'uploading'))");
    case SessionUploadState::uploaded:
        return SqlBuilder("+counted.id IN (SELECT session_id FROM session_files) AND NOT EXISTS "
                          "(SELECT 1 FROM session_files f WHERE f.session_id = counted.id AND "
                          "f.upload_status <> 'uploaded')");
    case SessionUploadState::none:
        break;
    }
    return SqlBuilder("counted.id NOT IN (SELECT session_id FROM session_files)");
}

// "Rp 35.000", "35,000" and "35000" all search for the digits 35000; anything else that
// is left after dropping "rp", spaces and separators makes no amount search.
std::optional<QString> amountText(const QString &trimmed) {
    QString amount = trimmed.toLower();
    amount.remove(QStringLiteral("rp"));
    QString digits;
    for (const QChar c : std::as_const(amount)) {
        if (c.isSpace() || c == QLatin1Char('.') || c == QLatin1Char(','))
            continue;
        digits.append(c);
    }
    if (digits.isEmpty())
        return std::nullopt;
    for (const char32_t codePoint : digits.toUcs4()) {
        if (!QChar::isNumber(codePoint))
            return std::nullopt;
    }
    return digits;
}

SqlBuilder searchCondition(const QString &typed) {
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return {};
    // Wildcards typed by staff are dropped, never matched literally.
    QString pattern = trimmed;
    pattern.remove(QLatin1Char('%')).remove(QLatin1Char('_'));
    pattern = QLatin1Char('%') + pattern + QLatin1Char('%');
    SqlBuilder condition("(name LIKE ? OR email LIKE ?", {pattern, pattern});
    if (const auto amount = amountText(trimmed))
        condition.append(" OR CAST(total_paid AS TEXT) LIKE ?",
                         {QLatin1Char('%') + *amount + QLatin1Char('%')});
    condition.append(")");
    return condition;
}

std::optional<QDateTime> dateOrNone(const SQLite::Statement &row, const char *column) {
    return StoredDateColumn::optional(row, column);
}

std::optional<QUrl> parsedUrl(const std::optional<QString> &text) {
    if (!text || text->isEmpty())
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

qint64 countOrZero(const SQLite::Statement &row, const char *column) {
    return Sql::optionalInteger(row, column).value_or(0);
}

qint64 singleCount(SQLite::Database &db, const SqlBuilder &query) {
    SQLite::Statement statement = query.prepare(db);
    if (!statement.executeStep() || statement.getColumn(0).isNull())
        return 0;
    return statement.getColumn(0).getInt64();
}

} // namespace

SessionRepository::ListStatements
SessionRepository::listStatements(const SessionQuery &query, const QDateTime &now,
                                  const ReportCalendar &calendar) {
    std::vector<SqlBuilder> conditions;
    conditions.push_back(searchCondition(query.text));
    if (query.period) {
        const DateInterval span = interval(*query.period, now, calendar);
        conditions.push_back(
            SqlBuilder("created_at >= ? AND created_at < ?",
                       {StoredDate::format(span.start), StoredDate::format(span.end)}));
    }
    std::vector<SqlBuilder> countConditions = conditions;
    if (query.uploadState) {
        conditions.push_back(SqlBuilder("upload_state = ?", {storedText(*query.uploadState)}));
        countConditions.push_back(stateCondition(*query.uploadState));
    }

    SqlBuilder filtered(baseStatement);
    filtered.append(SqlBuilder::where(conditions));

    SqlBuilder count(countedStatement);
    count.append(SqlBuilder::where(countConditions));
    // The page's rows are picked first (newest first along idx_sessions_created), then
    // given their figures; the outer ORDER BY hands them over in that same order.
    SqlBuilder page(pageFigures);
    page.append(filtered)
        .append(" ORDER BY created_at DESC LIMIT ? OFFSET ?",
                {query.pageSize, query.page * query.pageSize})
        .append(") AS page\nORDER BY page.created_at DESC");
    return {std::move(filtered), std::move(count), std::move(page)};
}

QCoro::Task<DbResult<SessionListPage>>
SessionRepository::list(const SessionQuery &query, const QDateTime &now,
                        const ReportCalendar &calendar) const {
    return m_pool->read([statements = listStatements(query, now, calendar)](SQLite::Database &db) {
        SessionListPage result;
        result.total = singleCount(db, statements.count);
        SQLite::Statement rows = statements.page.prepare(db);
        while (rows.executeStep()) {
            result.items.push_back({SessionRecord::fromRow(rows), Sql::integer(rows, "file_count"),
                                    Sql::integer(rows, "uploaded_count"),
                                    Sql::integer(rows, "failed_count"),
                                    sessionUploadStateFromText(Sql::text(rows, "upload_state"))
                                        .value_or(SessionUploadState::none)});
        }
        return result;
    });
}

QCoro::Task<DbResult<std::vector<StoredSession>>> SessionRepository::withFilesOnDisk() const {
    return m_pool->read([](SQLite::Database &db) {
        SQLite::Statement rows(db, "SELECT id, name, created_at, storage_folder FROM sessions\n"
                                   "WHERE storage_folder IS NOT NULL\n"
                                   "ORDER BY created_at DESC");
        std::vector<StoredSession> sessions;
        while (rows.executeStep())
            sessions.push_back({Sql::text(rows, "id"), Sql::text(rows, "name"),
                                StoredDateColumn::required(rows, "created_at"),
                                Sql::text(rows, "storage_folder")});
        return sessions;
    });
}

QCoro::Task<DbResult<std::vector<UploadQueueEntry>>> SessionRepository::uploadQueue() const {
    return m_pool->read([](SQLite::Database &db) {
        SQLite::Statement rows(db,
                               "SELECT s.id, s.name, s.created_at,\n"
                               "       SUM(f.upload_status = 'uploading') AS uploading,\n"
                               "       SUM(f.upload_status = 'pending') AS pending,\n"
                               "       SUM(f.upload_status = 'failed') AS failed,\n"
                               "       MAX(f.upload_attempts) AS attempts,\n"
                               "       (SELECT last_error FROM session_files e\n"
                               "        WHERE e.session_id = s.id AND e.last_error IS NOT NULL\n"
                               "        ORDER BY e.id DESC LIMIT 1) AS last_error\n"
                               "FROM session_files f JOIN sessions s ON s.id = f.session_id\n"
                               "WHERE f.upload_status != 'uploaded'\n"
                               "GROUP BY s.id\n"
                               "ORDER BY s.created_at DESC");
        std::vector<UploadQueueEntry> entries;
        while (rows.executeStep())
            entries.push_back({Sql::text(rows, "id"), Sql::text(rows, "name"),
                               StoredDateColumn::required(rows, "created_at"),
                               countOrZero(rows, "uploading"), countOrZero(rows, "pending"),
                               countOrZero(rows, "failed"), countOrZero(rows, "attempts"),
                               Sql::optionalText(rows, "last_error")});
        return entries;
    });
}

QCoro::Task<DbResult<UploadedFilesPage>> SessionRepository::uploadedFiles(qint64 page,
                                                                          qint64 pageSize) const {
    return m_pool->read([page, pageSize](SQLite::Database &db) {
        UploadedFilesPage result;
        result.total = singleCount(
            db, SqlBuilder("SELECT COUNT(*) FROM session_files WHERE upload_status = 'uploaded'"));
        SQLite::Statement rows =
            SqlBuilder("SELECT f.id, f.file_name, f.file_size_bytes, f.uploaded_at, f.drive_url, "
                       "s.name\n"
                       "FROM session_files f JOIN sessions s ON s.id = f.session_id\n"
                       "WHERE f.upload_status = 'uploaded'\n"
                       "ORDER BY f.uploaded_at DESC, f.id DESC\n"
                       "LIMIT ? OFFSET ?",
                       {pageSize, pageSize * page})
                .prepare(db);
        while (rows.executeStep())
            result.files.push_back(
                {Sql::integer(rows, "id"), Sql::text(rows, "name"), Sql::text(rows, "file_name"),
                 Sql::optionalInteger(rows, "file_size_bytes"), dateOrNone(rows, "uploaded_at"),
                 parsedUrl(Sql::optionalText(rows, "drive_url"))});
        return result;
    });
}
