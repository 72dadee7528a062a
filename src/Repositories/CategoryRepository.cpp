/*
 * Enforces the category rules on top of the generic repository: names are trimmed and checked for
 * duplicates ignoring case, and deletion is refused while frames use the category. Each changing
 * method trims the name before touching the database, then runs its uniqueness or usage check and
 * the change together in one write block. A rule refused inside the block comes back as a
 * CategoryError inside a successful database result, and flatten merges that with database
 * failures into one Error variant. Ordering by name depends on the localized collation that the
 * constructor installs on the pool.
 */
#include "Repositories/CategoryRepository.h"

#include "Database/LocalizedCollation.h"

#include <QDateTime>
#include <QHash>

namespace {
// Appended after FROM; SQLite refuses to prepare a query that names a collation no connection has
// registered, hence the install in the constructor.
const std::string byName =
    std::string(" ORDER BY name COLLATE ") + LocalizedCollation::name + " ASC";

// Tested one UTF-16 unit at a time. The no-break space U+00A0 is a space separator and so is
// trimmed, while the zero-width space U+200B is a format character and stays.
bool isTrimmed(QChar c) {
    const char16_t u = c.unicode();
    if ((u >= 0x09 && u <= 0x0D) || u == 0x85)
        return true;
    switch (c.category()) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// Write blocks below are named before they are awaited: GCC 12 destroys the captures of a
// lambda written inside a co_await expression twice.

// A write block answers the rule's verdict inside the database's result; a refused rule
// has already rolled the transaction back.
template <typename T>
CategoryRepository::Result<T> flatten(DbResult<tl::expected<T, CategoryError>> &&outcome) {
    // The database failed first, so the outcome holds no verdict at all.
    if (!outcome)
        return tl::unexpected(CategoryRepository::Error(outcome.error()));
    // The block ran, but a rule refused; its CategoryError is moved into the variant.
    if (!*outcome)
        return tl::unexpected(CategoryRepository::Error(outcome->error()));
    // A void result has no value to move out.
    if constexpr (std::is_void_v<T>)
        return {};
    else
        return std::move(**outcome);
}
} // namespace

CategoryRepository::CategoryRepository(std::shared_ptr<DatabasePool> pool)
    : BaseRepository(std::move(pool)) {
    LocalizedCollation::install(*this->pool());
}

tl::expected<QString, CategoryError> CategoryRepository::validName(const QString &name) {
    // Moves begin forward and end back past trimmed characters; e.g. "\t Sale \n" gives begin 2
    // and end 6, which keeps "Sale". Empty or all-blank input ends with begin == end.
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && isTrimmed(name.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(name.at(end - 1)))
        --end;
    if (begin == end)
        return tl::unexpected(CategoryError::emptyName());
    return name.mid(begin, end - begin);
}

std::vector<CategoryRecord> CategoryRepository::fetchByName(SQLite::Database &db) {
    return fetchAll(db, byName);
}

tl::expected<void, CategoryError>
CategoryRepository::checkUnique(SQLite::Database &db, const QString &name,
                                const std::optional<QString> &except) {
    // lower() on both sides makes the match ignore ASCII case, so "SALE" hits a stored "sale".
    std::string sql = "SELECT count(*) FROM categories WHERE lower(name) = lower(?)";
    // On rename the category's own row is left out, so changing only the case of its name is not a
    // duplicate.
    if (except)
        sql += " AND id <> ?";
    SQLite::Statement query(db, sql);
    Sql::bind(query, 1, name);
    if (except)
        Sql::bind(query, 2, *except);
    // count(*) always yields one row.
    query.executeStep();
    if (query.getColumn(0).getInt64() > 0)
        return tl::unexpected(CategoryError::duplicateName());
    return {};
}

QCoro::Task<DbResult<std::vector<CategoryRecord>>> CategoryRepository::listByName() const {
    return pool()->read([](SQLite::Database &db) { return fetchByName(db); });
}

QCoro::Task<DbResult<std::vector<CategoryRepository::CategoryWithFrameCount>>>
CategoryRepository::listWithFrameCounts() const {
    return pool()->read([](SQLite::Database &db) {
        // One grouped count over frames, instead of one query per category, keeps the read at two
        // queries.
        const std::vector<CategoryRecord> categories = fetchByName(db);
        QHash<QString, qint64> counts;
        SQLite::Statement query(
            db, "SELECT category_id, COUNT(*) AS n FROM frames GROUP BY category_id");
        while (query.executeStep())
            counts.insert(Sql::text(query, "category_id"), Sql::integer(query, "n"));
        std::vector<CategoryWithFrameCount> listed;
        listed.reserve(categories.size());
        for (const CategoryRecord &category : categories)
            listed.push_back({category, counts.value(category.id, 0)});
        return listed;
    });
}

QCoro::Task<CategoryRepository::Result<CategoryRecord>>
CategoryRepository::add(QString name) const {
    const auto trimmed = validName(name);
    if (!trimmed)
        co_return tl::unexpected(Error(trimmed.error()));
    const QString valid = *trimmed;
    auto block = [valid](SQLite::Database &db) -> tl::expected<CategoryRecord, CategoryError> {
        if (auto unique = checkUnique(db, valid); !unique)
            return tl::unexpected(unique.error());
        // A new category gets a fresh id from Sql::newId and starts unarchived.
        CategoryRecord record{Sql::newId(), valid, std::nullopt};
        insert(db, record);
        return record;
    };
    auto outcome = co_await pool()->write(std::move(block));
    co_return flatten(std::move(outcome));
}

QCoro::Task<CategoryRepository::Result<void>> CategoryRepository::rename(QString id,
                                                                         QString name) const {
    const auto trimmed = validName(name);
    if (!trimmed)
        co_return tl::unexpected(Error(trimmed.error()));
    const QString valid = *trimmed;
    auto block = [id, valid](SQLite::Database &db) -> tl::expected<void, CategoryError> {
        if (auto unique = checkUnique(db, valid, id); !unique)
            return unique;
        // The uniqueness check runs before the lookup, so an unknown id can still be refused with
        // duplicateName or succeed with nothing written.
        std::optional<CategoryRecord> record = find(db, id);
        if (!record)
            return {};
        record->name = valid;
        update(db, *record);
        return {};
    };
    auto outcome = co_await pool()->write(std::move(block));
    co_return flatten(std::move(outcome));
}

QCoro::Task<DbResult<void>> CategoryRepository::setArchived(QString id, bool archived) const {
    return pool()->write([id, archived](SQLite::Database &db) {
        std::optional<CategoryRecord> record = find(db, id);
        if (!record)
            return;
        // Unarchiving clears the date; archiving stamps the current UTC time even when the
        // category is already archived.
        record->archivedAt =
            archived ? std::optional(QDateTime::currentDateTimeUtc()) : std::nullopt;
        update(db, *record);
    });
}

QCoro::Task<CategoryRepository::Result<void>> CategoryRepository::remove(QString id) const {
    auto block = [id](SQLite::Database &db) -> tl::expected<void, CategoryError> {
        // The usage count and the delete share one write block, so the refusal reflects the rows
        // as they stand when the delete would run.
        SQLite::Statement query(db, "SELECT count(*) FROM frames WHERE category_id = ?");
        Sql::bind(query, 1, id);
        query.executeStep();
        const qint64 frames = query.getColumn(0).getInt64();
        if (frames > 0)
            return tl::unexpected(CategoryError::inUse(frames));
        // Qualified because this class's own remove hides the base's static overloads; whether a
        // row was actually deleted is ignored.
        BaseRepository::remove(db, id);
        return {};
    };
    auto outcome = co_await pool()->write(std::move(block));
    co_return flatten(std::move(outcome));
}
