#include "Database/LocalizedCollation.h"

#include "Database/DatabasePool.h"

#include <QCollator>
#include <QStringView>

#include <sqlite3.h>

namespace {
// SQLite hands both texts over as aligned native UTF-16 (SQLITE_UTF16_ALIGNED), which a
// QStringView reads in place.
int compare(void *collator, int length1, const void *text1, int length2, const void *text2) {
    const QStringView first(static_cast<const char16_t *>(text1), length1 / 2);
    const QStringView second(static_cast<const char16_t *>(text2), length2 / 2);
    return static_cast<const QCollator *>(collator)->compare(first, second);
}

void destroy(void *collator) {
    delete static_cast<QCollator *>(collator);
}
} // namespace

void LocalizedCollation::registerOn(SQLite::Database &db, const QLocale &locale) {
    auto *collator = new QCollator(locale);
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    const int result = sqlite3_create_collation_v2(db.getHandle(), name, SQLITE_UTF16_ALIGNED,
                                                   collator, compare, destroy);
    // On failure SQLite does not take the collator; a query that needs the collation then
    // fails with "no such collation sequence", which reaches its caller.
    if (result != SQLITE_OK)
        delete collator;
}

void LocalizedCollation::install(DatabasePool &pool, const QLocale &locale) {
    pool.addConnectionSetup([locale](SQLite::Database &db) { registerOn(db, locale); });
}
