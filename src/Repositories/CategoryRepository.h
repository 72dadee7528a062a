#pragma once

#include "Database/Records/CategoryRecord.h"
#include "Repositories/BaseRepository.h"
#include "Repositories/CategoryError.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <variant>
#include <vector>

// Frame categories with their naming rules (trimmed, unique ignoring ASCII case), archiving
// and the rule that a category frames still use cannot be deleted.
class CategoryRepository : public BaseRepository<CategoryRecord> {
public:
    // A rule refused the change, or the database failed.
    using Error = std::variant<CategoryError, DatabaseError>;
    template <typename T> using Result = tl::expected<T, Error>;

    struct CategoryWithFrameCount {
        CategoryRecord category;
        qint64 frameCount = 0;

        friend bool operator==(const CategoryWithFrameCount &,
                               const CategoryWithFrameCount &) = default;
    };

    // Registers the localized collation that name order needs on every connection of the
    // pool.
    explicit CategoryRepository(std::shared_ptr<DatabasePool> pool);

    // Every category, archived ones included, in the locale's order ignoring case.
    QCoro::Task<DbResult<std::vector<CategoryRecord>>> listByName() const;
    // The same list, each with how many frames reference it.
    QCoro::Task<DbResult<std::vector<CategoryWithFrameCount>>> listWithFrameCounts() const;

    QCoro::Task<Result<CategoryRecord>> add(QString name) const;
    // An unknown id changes nothing and succeeds, unless the name is taken or empty.
    QCoro::Task<Result<void>> rename(QString id, QString name) const;
    // Archiving again moves the date to now; an unknown id changes nothing.
    QCoro::Task<DbResult<void>> setArchived(QString id, bool archived) const;
    // Refused with inUse while frames reference the category; an unknown id is no error.
    QCoro::Task<Result<void>> remove(QString id) const;

private:
    // The name without white space and line breaks at both ends (Unicode space separators,
    // tab, U+000A to U+000D, U+0085, U+2028, U+2029); emptyName when nothing is left.
    static tl::expected<QString, CategoryError> validName(const QString &name);
    static std::vector<CategoryRecord> fetchByName(SQLite::Database &db);
    // duplicateName when another row's lower(name) matches; SQLite's lower() folds only
    // A-Z, so "Émile" and "émile" stay distinct.
    static tl::expected<void, CategoryError>
    checkUnique(SQLite::Database &db, const QString &name,
                const std::optional<QString> &except = std::nullopt);
};
