#include "Database/DatabasePool.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

namespace {

enum class Kind { write, read };

// Set once the pool's members are being torn down, which happens only after its destructor
// has waited for every job: a connection setup lives in the pool until then.
std::shared_ptr<std::atomic_bool> watchDestruction(DatabasePool &pool) {
    auto destroyed = std::make_shared<std::atomic_bool>(false);
    auto guard = std::shared_ptr<int>(new int(0), [destroyed](int *value) {
        delete value;
        destroyed->store(true);
    });
    pool.addConnectionSetup([guard](SQLite::Database &) {});
    return destroyed;
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestDatabasePool : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void droppingTheLastOwnerDuringABlockLetsBothFinish_data() {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("write") << Kind::write;
        QTest::newRow("read") << Kind::read;
    }

    // An unawaited block (a write nobody waits for) can outlive every owner of the pool. The
    // block must still run to its end, and the pool must then close on the awaiting thread:
    // a worker of the pool cannot wait for its own pool to finish.
    void droppingTheLastOwnerDuringABlockLetsBothFinish() {
        QFETCH(Kind, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto opened = DatabasePool::open(dir.filePath(QStringLiteral("pool.sqlite")));
        QVERIFY(opened.has_value());
        std::shared_ptr<DatabasePool> pool = std::move(*opened);
        const auto destroyed = watchDestruction(*pool);

        QSemaphore running;
        QSemaphore goOn;
        auto finished = std::make_shared<std::atomic_bool>(false);
        auto block = [&running, &goOn, finished](SQLite::Database &db) {
            running.release();
            goOn.tryAcquire(1, 5000);
            db.exec("SELECT 1");
            finished->store(true);
        };
        if (kind == Kind::write)
            (void)pool->write(block);
        else
            (void)pool->read(block);

        QVERIFY(running.tryAcquire(1, 5000));
        pool.reset();
        QVERIFY(!destroyed->load());
        goOn.release();

        QTRY_VERIFY_WITH_TIMEOUT(finished->load(), 5000);
        // Without care this never happens: the destructor would wait on its own worker.
        QTRY_VERIFY_WITH_TIMEOUT(destroyed->load(), 5000);
    }

    // The task a caller holds keeps the pool open until the caller lets the task go, on the
    // caller's thread.
    void aHeldTaskKeepsThePoolUntilItIsLetGo() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto opened = DatabasePool::open(dir.filePath(QStringLiteral("pool.sqlite")));
        QVERIFY(opened.has_value());
        std::shared_ptr<DatabasePool> pool = std::move(*opened);
        const auto destroyed = watchDestruction(*pool);

        int value = 0;
        {
            auto task = pool->write([](SQLite::Database &db) {
                db.exec("CREATE TABLE t (x INTEGER)");
                db.exec("INSERT INTO t VALUES (7)");
                SQLite::Statement query(db, "SELECT x FROM t");
                query.executeStep();
                return query.getColumn(0).getInt();
            });
            pool.reset();
            bool done = false;
            auto taken = std::move(task).then([&](tl::expected<int, DatabaseError> result) {
                done = true;
                value = result.value_or(-1);
            });
            QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
            QVERIFY(!destroyed->load());
        }
        QCOMPARE(value, 7);
        QVERIFY(destroyed->load());
    }
};

QTEST_GUILESS_MAIN(TestDatabasePool)
#include "tst_DatabasePool.moc"
