/*
 * Exercises the settings and session-package repositories against a database built by
 * TestDatabase, driving each asynchronous call through await and checking the expected-style
 * results. Most tests create their own TestDatabase and a repository over its pool, so no state
 * carries between them. Settings tests pin down how boolean text is read and that writing a key
 * replaces its row. Package tests cover listing order, insert-then-replace, delete, constraint
 * failure and the id generator.
 */
#include "Repositories/SessionConfigRepository.h"
#include "Repositories/SettingsRepository.h"
#include "support/TestDatabase.h"

#include <QTest>

using Key = SettingsRepository::Key;

class TestSettingsAndPackages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only the exact text "1" counts as true. "true", a leading zero and a trailing space all read
    // false, and an absent row also reads false rather than failing.
    void boolValueReadsOnlyTheTextOne_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("true") << "true" << false;
        QTest::newRow("01") << "01" << false;
        QTest::newRow("1 and space") << "1 " << false;
        QTest::newRow("missing") << QString() << false;
    }

    void boolValueReadsOnlyTheTextOne() {
        QFETCH(QString, stored);
        QFETCH(bool, expected);
        TestDatabase db;
        SettingsRepository settings(db.pool());
        // A null string marks the missing-row case, so nothing is written and boolValue must still
        // succeed.
        if (!stored.isNull())
            QVERIFY(await(settings.set(Key::setupCompleted, stored)).has_value());
        auto value = await(settings.boolValue(Key::setupCompleted));
        QVERIFY(value.has_value());
        QCOMPARE(*value, expected);
    }

    void setReplacesTheOneRow() {
        TestDatabase db;
        SettingsRepository settings(db.pool());
        QVERIFY(await(settings.set(Key::setupCompleted, true)).has_value());
        QCOMPARE(await(settings.boolValue(Key::setupCompleted)).value(), true);
        QVERIFY(await(settings.set(Key::setupCompleted, false)).has_value());
        QCOMPARE(await(settings.boolValue(Key::setupCompleted)).value(), false);
        // Two writes to the same key must leave one row, with the bool false stored as the text
        // "0".
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM settings")), 1);
        QCOMPARE(
            db.text(QStringLiteral("SELECT value FROM settings WHERE key = 'setup_completed'")),
            QStringLiteral("0"));
        // The other key is independent.
        QVERIFY(await(settings.set(Key::biometricEnabled, true)).has_value());
        QCOMPARE(await(settings.boolValue(Key::biometricEnabled)).value(), true);
        QCOMPARE(await(settings.boolValue(Key::setupCompleted)).value(), false);
    }

    void readErrorReachesTheCaller() {
        TestDatabase db;
        SettingsRepository settings(db.pool());
        // With the table gone, the read must return an error instead of falling back to false the
        // way a missing row does.
        db.exec(QStringLiteral("DROP TABLE settings"));
        QVERIFY(!await(settings.boolValue(Key::setupCompleted)).has_value());
    }

    void packagesListByDurationPriceLabel() {
        TestDatabase db;
        SessionConfigRepository packages(db.pool());
        const std::vector<SessionConfigRecord> stored{
            {QStringLiteral("a"), QStringLiteral("Long dear"), 600, 400, 0},
            {QStringLiteral("b"), QStringLiteral("Short"), 300, 250, 0},
            {QStringLiteral("c"), QStringLiteral("Long cheap"), 600, 350, 0},
            {QStringLiteral("d"), QStringLiteral("bonus"), 900, 100, 0},
            {QStringLiteral("e"), QStringLiteral("Premium"), 900, 100, 0},
        };
        QCOMPARE(await(packages.listByDuration()).value().size(), size_t(0));
        for (const auto &p : stored)
            QVERIFY(await(packages.save(p)).has_value());
        auto listed = await(packages.listByDuration());
        QVERIFY(listed.has_value());
        QStringList order;
        for (const auto &p : *listed)
            order << p.id;
        // Expected order sorts by duration, then price, then label. b comes first at 300. At 600,
        // c comes before a because 350 is less than 400. At 900 and 100, e comes before d because
        // uppercase "P" sorts ahead of lowercase "b" in a case-sensitive comparison.
        QCOMPARE(order, (QStringList{"b", "c", "a", "e", "d"}));
    }

    void saveInsertsThenReplaces() {
        TestDatabase db;
        SessionConfigRepository packages(db.pool());
        SessionConfigRecord p{Sql::newId(), QStringLiteral("Basic"), 300, 25000, 10000};
        QVERIFY(await(packages.save(p)).has_value());
        p.label = QStringLiteral("Basic+");
        p.durationSeconds = 420;
        p.basePrice = 30000;
        p.extraPhotoPrice = 12000;
        QVERIFY(await(packages.save(p)).has_value());
        QCOMPARE(await(packages.count()).value(), 1);
        // Every field changed before the second save, so equality with the edited record shows the
        // save replaced the whole row.
        QCOMPARE(await(packages.find(p.id)).value(), std::optional(p));
        // Deleting an unknown id still succeeds but yields false; removing the real row yields
        // true.
        QCOMPARE(await(packages.deleteById(QStringLiteral("unknown"))).value(), false);
        QCOMPARE(await(packages.deleteById(p.id)).value(), true);
        QCOMPARE(await(packages.find(p.id)).value(), std::nullopt);
    }

    void saveBreakingAConstraintStoresNothing() {
        TestDatabase db;
        SessionConfigRepository packages(db.pool());
        // A zero duration breaks a database constraint. The error must be reported as a constraint
        // error and no row may remain.
        auto saved = await(packages.save({Sql::newId(), QStringLiteral("Bad"), 0, 100, 0}));
        QVERIFY(!saved.has_value());
        QVERIFY(saved.error().isConstraint());
        QCOMPARE(await(packages.count()).value(), 0);
    }

    void newIdsAreLowerCaseUuids() {
        const QString id = Sql::newId();
        // 36 characters is the hyphenated UUID text without braces.
        QCOMPARE(id.size(), 36);
        QCOMPARE(id, id.toLower());
        QVERIFY(!QUuid::fromString(id).isNull());
    }
};

QTEST_GUILESS_MAIN(TestSettingsAndPackages)
#include "tst_SettingsAndPackages.moc"
