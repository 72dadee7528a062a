/*
 * Checks SqlBuilder: where drops empty fragments, joins the rest with AND after WHERE and keeps
 * their arguments in order; values travel as bound parameters, so text shaped like SQL comes back
 * unchanged. A placeholder count that differs from the argument count throws std::logic_error,
 * which inside a pool block becomes the block's error.
 */
#include "Database/SqlBuilder.h"
#include "support/TestDatabase.h"

#include <QTest>

#include <stdexcept>

class TestSqlBuilder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void whereJoinsTheConditionsThatExist() {
        QVERIFY(SqlBuilder::where({}).isEmpty());
        QVERIFY(SqlBuilder::where({SqlBuilder(), SqlBuilder()}).isEmpty());
        // Fragments are joined without parentheses, so "b = ? OR c = ?" stays as written, and the
        // empty optional is expected to equal a default SqlValue.
        const SqlBuilder clause = SqlBuilder::where(
            {SqlBuilder("a = ?", {qint64(1)}), SqlBuilder(),
             SqlBuilder("b = ? OR c = ?", {QStringLiteral("x"), std::optional<QString>()})});
        QCOMPARE(clause.sql(), std::string("WHERE a = ? AND b = ? OR c = ?"));
        QCOMPARE(clause.arguments(),
                 (std::vector<SqlValue>{qint64(1), QStringLiteral("x"), SqlValue()}));
    }

    void valuesAreBoundNeverPasted_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("quote") << "O'Brien";
        QTest::newRow("statement") << "'); DROP TABLE settings; --";
        QTest::newRow("placeholder") << "?";
        QTest::newRow("non-ASCII") << QString::fromUtf8("Çağrı 😀");
    }

    void valuesAreBoundNeverPasted() {
        QFETCH(QString, value);
        TestDatabase db;
        const auto read = db.pool()->readSync([&](SQLite::Database &connection) {
            SQLite::Statement statement =
                SqlBuilder("SELECT ?, ?, ?", {value, qint64(-7), true}).prepare(connection);
            statement.executeStep();
            return std::tuple(QString::fromStdString(statement.getColumn(0).getString()),
                              statement.getColumn(1).getInt64(), statement.getColumn(2).getInt());
        });
        QVERIFY(read.has_value());
        QCOMPARE(std::get<0>(*read), value);
        QCOMPARE(std::get<1>(*read), qint64(-7));
        // true is expected back as the integer 1.
        QCOMPARE(std::get<2>(*read), 1);
        // The settings table still exists after the statement row, so that text was only bound,
        // never run.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = "
                                          "'settings'")),
                 1);
    }

    void aMismatchOfPlaceholdersIsRefused() {
        SQLite::Database memory(":memory:", SQLite::OPEN_READWRITE);
        // One argument for two placeholders and one argument for none both throw.
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 SqlBuilder("SELECT ?, ?", {qint64(1)}).exec(memory));
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 SqlBuilder("SELECT 1", {qint64(1)}).exec(memory));
        // Inside a block the refusal is the block's error, not a crash.
        TestDatabase db;
        // prepare throws here as well; readSync is expected to hand that back as an error result.
        const auto read = db.pool()->readSync([](SQLite::Database &connection) {
            SQLite::Statement statement =
                SqlBuilder("SELECT ?, ?", {qint64(1)}).prepare(connection);
            return statement.executeStep();
        });
        QVERIFY(!read.has_value());
    }
};

QTEST_GUILESS_MAIN(TestSqlBuilder)
#include "tst_SqlBuilder.moc"
