#include "Repositories/SessionConfigRepository.h"

SessionConfigRepository::SessionConfigRepository(std::shared_ptr<DatabasePool> writer)
    : BaseRepository(std::move(writer))
{
}

QCoro::Task<DbResult<std::vector<SessionConfigRecord>>> SessionConfigRepository::listByDuration() const
{
    return writer()->read([](SQLite::Database &db) {
        return fetchAll(db, " ORDER BY duration_seconds ASC, base_price ASC, label COLLATE BINARY ASC");
    });
}
