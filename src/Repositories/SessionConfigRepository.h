#pragma once

#include "Database/Records/SessionConfigRecord.h"
#include "Repositories/BaseRepository.h"

// Packages customers can buy.
class SessionConfigRepository : public BaseRepository<SessionConfigRecord> {
public:
    explicit SessionConfigRepository(std::shared_ptr<DatabasePool> pool);

    // Shortest first, then cheapest, then by label in byte order (capitals first).
    QCoro::Task<DbResult<std::vector<SessionConfigRecord>>> listByDuration() const;
};
