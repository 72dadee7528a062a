/*
 * Lists session packages through the generic repository, adding only an ordered listing.
 */
#include "Repositories/SessionConfigRepository.h"

SessionConfigRepository::SessionConfigRepository(std::shared_ptr<DatabasePool> pool)
    : BaseRepository(std::move(pool)) {}

QCoro::Task<DbResult<std::vector<SessionConfigRecord>>>
SessionConfigRepository::listByDuration() const {
    return pool()->read([](SQLite::Database &db) {
        // COLLATE BINARY compares bytes, so "Zoom" sorts before "apple".
        return fetchAll(db,
                        " ORDER BY duration_seconds ASC, base_price ASC, label COLLATE BINARY ASC");
    });
}
