/*
 * Checks that LocalizedCollation::install makes localized_nocase sort by the locale's alphabet
 * while ignoring case, on the write connection and on readers alike. Each test opens a pool,
 * installs the collation, calls fill once to create and fill the names table through writeSync,
 * then runs names on a connection and compares the order. The later tests start many reads at once
 * and add a setup while the only reader is leased.
 */
#include "Database/DatabasePool.h"
#include "Database/LocalizedCollation.h"
#include "support/TestDatabase.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Names the collation explicitly, so SQLite cannot run this query on a connection that lacks
// localized_nocase; a missing install shows up as an error, not as a wrong order.
const char *const orderedNames =
    "SELECT name FROM names ORDER BY name COLLATE localized_nocase ASC";

QStringList names(SQLite::Database &db) {
    SQLite::Statement query(db, orderedNames);
    QStringList listed;
    while (query.executeStep())
        listed << QString::fromStdString(query.getColumn(0).getString());
    return listed;
}

// Runs as one writeSync block; the table is created without IF NOT EXISTS, so fill may run only
// once per database.
void fill(DatabasePool &pool, const QStringList &values) {
    auto filled = pool.writeSync([&](SQLite::Database &db) {
        db.exec("CREATE TABLE names (name TEXT NOT NULL)");
        for (const QString &value : values) {
            SQLite::Statement insert(db, "INSERT INTO names VALUES (?)");
            insert.bind(1, value.toStdString());
            insert.exec();
        }
    });
    QVERIFY(filled.has_value());
}
} // namespace

class TestLocalizedCollation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Both languages expect Émile between Echo and Fig, with cases mixed by letter; the scrambled
    // insert order means only the collation can give these lists.
    void ordersByLocaleIgnoringCase_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates)
                               << QStringList{"apel",  "Bunga", "cokelat", "Echo",
                                              "Émile", "Fig",   "ZEBRA"};
        QTest::newRow("id_ID") << QLocale(QLocale::Indonesian, QLocale::Indonesia)
                               << QStringList{"apel",  "Bunga", "cokelat", "Echo",
                                              "Émile", "Fig",   "ZEBRA"};
        // Without a language there is no alphabet: letters fold case and compare by code.
        QTest::newRow("C") << QLocale::c() << QStringList{"apel", "Bunga", "cokelat", "Echo",
                                                          "Fig",  "ZEBRA", "Émile"};
    }

    void ordersByLocaleIgnoringCase() {
        QFETCH(QLocale, locale);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        auto pool = *DatabasePool::open(dir.filePath(QStringLiteral("names.sqlite")));
        LocalizedCollation::install(*pool, locale);
        fill(*pool, {"Fig", "cokelat", "ZEBRA", "Émile", "apel", "Echo", "Bunga"});
        QCOMPARE(pool->writeSync(names).value(), expected);
        QCOMPARE(await(pool->read(names)).value(), expected);
    }

    void everyReaderHasItsOwnCollator() {
        TestDatabase db;
        LocalizedCollation::install(*db.pool(), QLocale(QLocale::English));
        QStringList many;
        // Even i gives an É prefix and odd i none, and the number is padded to three digits: i = 0
        // gives "Éname 000" and i = 199 gives "name 199". É sorts as E, before n, so all 100 É
        // names come first.
        for (int i = 0; i < 200; ++i)
            many << QStringLiteral("%1name %2")
                        .arg(i % 2 ? "" : "É")
                        .arg(i, 3, 10, QLatin1Char('0'));
        fill(*db.pool(), many);
        const QStringList expected = db.pool()->writeSync(names).value();
        QCOMPARE(expected.size(), 200);
        QCOMPARE(expected.first(), QStringLiteral("Éname 000"));
        QCOMPARE(expected.last(), QStringLiteral("name 199"));
        // More reads than readers, all at once, on the pool's threads.
        std::vector<QCoro::Task<DbResult<QStringList>>> reads;
        for (int i = 0; i < 16; ++i)
            reads.push_back(db.pool()->read(names));
        for (auto &read : reads)
            QCOMPARE(await(std::move(read)).value(), expected);
    }

    void setupAddedWhileAReaderIsBusyReachesIt() {
        QTemporaryDir dir;
        // The 1 leaves one reader; install runs while busy holds it, and the next read on that
        // same connection must use the collation, putting A before b.
        auto pool = *DatabasePool::open(dir.filePath(QStringLiteral("names.sqlite")), 1);
        fill(*pool, {"b", "A"});
        QSemaphore started;
        QSemaphore finish;
        auto busy = pool->read([&](SQLite::Database &) {
            started.release();
            finish.acquire();
        });
        started.acquire();
        // The only reader connection is leased right now.
        LocalizedCollation::install(*pool, QLocale(QLocale::English));
        finish.release();
        QVERIFY(await(std::move(busy)).has_value());
        const auto listed = await(pool->read(names));
        QVERIFY2(listed.has_value(), listed ? "" : qPrintable(listed.error().message));
        QCOMPARE(*listed, (QStringList{"A", "b"}));
    }
};

QTEST_GUILESS_MAIN(TestLocalizedCollation)
#include "tst_LocalizedCollation.moc"
