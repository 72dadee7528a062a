#pragma once

#include "Database/DatabaseError.h"
#include "Database/DatabasePool.h"
#include "Database/Migration.h"

#include <QString>
#include <tl/expected.hpp>

#include <memory>
#include <vector>

// The booth's one database: the connection pool over "Kilapo/kilapo.sqlite", migrated on open.
class AppDatabase {
public:
    // Stores the pool and applies every migration the file has not recorded yet.
    [[nodiscard]] static tl::expected<AppDatabase, DatabaseError>
    init(std::shared_ptr<DatabasePool> pool);

    // Opens (creating when missing) the file under the app-data location and migrates it.
    // The "Kilapo" folder is private to the booth's account (0700) and the database files
    // too (0600); a folder or file the account owns that is open to others is tightened.
    [[nodiscard]] static tl::expected<AppDatabase, DatabaseError> openOnDisk();

    // Where openOnDisk() keeps the file: <GenericDataLocation>/Kilapo/kilapo.sqlite.
    [[nodiscard]] static QString defaultPath();

    [[nodiscard]] static const std::vector<Migration> &migrator();

    [[nodiscard]] const std::shared_ptr<DatabasePool> &pool() const { return m_pool; }

private:
    explicit AppDatabase(std::shared_ptr<DatabasePool> pool) : m_pool(std::move(pool)) {}

    std::shared_ptr<DatabasePool> m_pool;
};
