#pragma once

#include "Database/AppDatabase.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A migrated database in a temporary folder, removed with the fixture.
class TestDatabase {
public:
    TestDatabase();

    [[nodiscard]] const std::shared_ptr<DatabasePool> &pool() const { return m_database->pool(); }
    [[nodiscard]] QString path() const { return m_dir.filePath(QStringLiteral("kilapo.sqlite")); }
    [[nodiscard]] QString dir() const { return m_dir.path(); }
    [[nodiscard]] const AppDatabase &database() const { return *m_database; }

    // Runs SQL straight on the writer, for arranging and checking rows.
    void exec(const QString &sql) const;
    [[nodiscard]] qint64 scalar(const QString &sql) const;
    [[nodiscard]] QString text(const QString &sql) const;

private:
    QTemporaryDir m_dir;
    std::optional<AppDatabase> m_database;
};

// Awaits a task from a test function, turning the event loop meanwhile.
template <typename T> T await(QCoro::Task<T> &&task) {
    return QCoro::waitFor(std::move(task));
}
