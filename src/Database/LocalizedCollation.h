#pragma once

#include <QLocale>

namespace SQLite {
class Database;
}
class DatabasePool;

// The collating sequence for names people read in a list: the locale's own alphabetical
// order, ignoring letter case (apel, Bunga, cokelat). Used as `COLLATE localized_nocase`.
namespace LocalizedCollation {

inline constexpr const char *name = "localized_nocase";

// Registers the collation on the writer and on every reader connection, present and future.
void install(DatabasePool &pool, const QLocale &locale = QLocale());

// Registers it on one connection. Each connection gets a collator of its own, since a
// collator must not be used by two threads at once and readers run on several threads.
void registerOn(SQLite::Database &db, const QLocale &locale);

} // namespace LocalizedCollation
