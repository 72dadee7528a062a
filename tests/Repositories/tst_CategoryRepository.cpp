/*
 * Checks CategoryRepository against a fresh TestDatabase in each test. It covers trimming Unicode
 * white space from names, refusing empty names and names that differ only in case, refusing
 * removal while frames reference a category, and archiving that stamps or clears a date. Rule
 * failures arrive as a CategoryError inside the repository's Error variant, and database failures
 * arrive as a DatabaseError. ruleError pulls out the former so a result can be compared with one
 * expected rule. Each repository call is awaited, and tests confirm the outcome through raw SQL on
 * the same database as well as through the returned records.
 */
#include "Database/StoredDate.h"
#include "Repositories/CategoryRepository.h"
#include "support/TestDatabase.h"

#include <QTest>

namespace {
using Error = CategoryRepository::Error;

// Yields the rule failure held in the error, or nullopt for any other alternative such as a
// database failure, so comparing with an expected CategoryError then fails instead of passing by
// accident.
std::optional<CategoryError> ruleError(const Error &error) {
    if (const auto *rule = std::get_if<CategoryError>(&error))
        return *rule;
    return std::nullopt;
}

// For a whole result, a success also gives nullopt, so QCOMPARE against an expected rule error
// fails when the call unexpectedly succeeded.
template <typename T>
std::optional<CategoryError> ruleError(const CategoryRepository::Result<T> &r) {
    if (r)
        return std::nullopt;
    return ruleError(r.error());
}

// Inserts count frame rows that reference the category directly through SQL, each with a fresh id
// and fixed millisecond dates, so the category counts as in use without a frame repository.
void addFrames(const TestDatabase &db, const QString &categoryId, int count) {
    for (int i = 0; i < count; ++i)
        db.exec(QStringLiteral("INSERT INTO frames (id, name, category_id, width, height, "
                               "created_at, updated_at) VALUES ('%1', 'F', '%2', 10, 10, "
                               "'2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000')")
                    .arg(Sql::newId(), categoryId));
}

// Keeps the records' order, so listing order can be compared as a plain string list.
QStringList namesOf(const std::vector<CategoryRecord> &records) {
    QStringList names;
    for (const auto &record : records)
        names << record.name;
    return names;
}
} // namespace

class TestCategoryRepository : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Name order follows the locale the repository is built in.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Rows cover ASCII controls, no-break and ideographic spaces, and the Unicode line and
    // paragraph separators. Only leading and trailing runs are removed, and inner spacing is kept
    // exactly.
    void addTrimsTheName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("spaces and a line feed") << "  Wedding \n"
                                                << "Wedding";
        QTest::newRow("tab and CR LF") << "\tWedding\r\n"
                                       << "Wedding";
        QTest::newRow("vertical tab and form feed") << "\x0b\x0cWedding\x0b"
                                                    << "Wedding";
        QTest::newRow("Unicode space separators")
            << QString::fromUtf8("\u00a0\u3000\u2003Wedding\u202f") << "Wedding";
        QTest::newRow("next line, line and paragraph separators")
            << QString::fromUtf8("\u0085Wedding\u2028\u2029") << "Wedding";
        QTest::newRow("inner spaces stay") << " Two  Words\t"
                                           << "Two  Words";
        // A zero-width space is a format character, not white space.
        QTest::newRow("zero-width space stays")
            << QString::fromUtf8("\u200bZero ") << QString::fromUtf8("\u200bZero");
    }

    void addTrimsTheName() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TestDatabase db;
        CategoryRepository categories(db.pool());
        const auto added = await(categories.add(typed));
        QVERIFY(added.has_value());
        QCOMPARE(added->name, stored);
        QCOMPARE(added->archivedAt, std::nullopt);
        // An id is UUID text in lowercase: it equals its own lowercase form and QUuid parses it to
        // a non-null value.
        QCOMPARE(added->id, added->id.toLower());
        QVERIFY(!QUuid::fromString(added->id).isNull());
        // Reading the column directly shows that the trimmed name, not the typed one, is what
        // reached the table.
        QCOMPARE(
            db.text(QStringLiteral("SELECT name FROM categories WHERE id = '%1'").arg(added->id)),
            stored);
        // find returns a result holding an optional, so value() followed by the comparison shows
        // that a round trip returns every field of the added record.
        QCOMPARE(await(categories.find(added->id)).value(), std::optional(*added));
    }

    // Every row trims down to nothing, so both add and rename must refuse it.
    void emptyNameIsRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("nothing") << QString();
        QTest::newRow("spaces and line feeds") << "  \n \n";
        QTest::newRow("Unicode separators") << QString::fromUtf8("\t\u3000\u2029\u0085");
    }

    void emptyNameIsRefused() {
        QFETCH(QString, typed);
        TestDatabase db;
        CategoryRepository categories(db.pool());
        QCOMPARE(ruleError(await(categories.add(typed))), CategoryError::emptyName());
        // The refused add must not have written a row.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM categories")), 0);
        const auto kept = await(categories.add(QStringLiteral("Kept")));
        // rename applies the same rule, and the stored name is left untouched.
        QCOMPARE(ruleError(await(categories.rename(kept->id, typed))), CategoryError::emptyName());
        QCOMPARE(await(categories.find(kept->id)).value()->name, QStringLiteral("Kept"));
    }

    // The duplicate column says whether the second add must be refused. The second name is trimmed
    // and compared without regard to case.
    void duplicateNames_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("added");
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("Wedding / wedding") << "Wedding"
                                           << "wedding" << true;
        QTest::newRow("Wedding / WEDDING with spaces") << "Wedding"
                                                       << " WEDDING " << true;
        QTest::newRow("same text") << "Wedding"
                                   << "Wedding" << true;
        // SQLite's lower() folds only A to Z.
        QTest::newRow("Émile / émile")
            << QString::fromUtf8("Émile") << QString::fromUtf8("émile") << false;
        QTest::newRow("different names") << "Wedding"
                                         << "Weddings" << false;
    }

    void duplicateNames() {
        QFETCH(QString, stored);
        QFETCH(QString, added);
        QFETCH(bool, duplicate);
        TestDatabase db;
        CategoryRepository categories(db.pool());
        QVERIFY(await(categories.add(stored)).has_value());
        const auto result = await(categories.add(added));
        if (duplicate) {
            QCOMPARE(ruleError(result), CategoryError::duplicateName());
            // The refused add leaves only the first row in place.
            QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM categories")), 1);
        } else {
            QVERIFY(result.has_value());
            QCOMPARE(result->name, added);
            QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM categories")), 2);
        }
    }

    void renameRules() {
        TestDatabase db;
        CategoryRepository categories(db.pool());
        // The record is read again after archiving, so its archivedAt holds the stored date that
        // the rename must keep.
        auto wedding = *await(categories.add(QStringLiteral("Wedding")));
        const auto party = *await(categories.add(QStringLiteral("Party")));
        QVERIFY(await(categories.setArchived(wedding.id, true)).has_value());
        wedding = *await(categories.find(wedding.id)).value();

        // A category never collides with itself; the archive date stays.
        QVERIFY(await(categories.rename(wedding.id, QStringLiteral(" WEDDING\n"))).has_value());
        auto renamed = await(categories.find(wedding.id)).value();
        QCOMPARE(renamed->name, QStringLiteral("WEDDING"));
        QCOMPARE(renamed->archivedAt, wedding.archivedAt);

        // Renaming a different category to a name that differs only in case is refused, and its
        // old name stays.
        QCOMPARE(ruleError(await(categories.rename(party.id, QStringLiteral("wedding")))),
                 CategoryError::duplicateName());
        QCOMPARE(await(categories.find(party.id)).value()->name, QStringLiteral("Party"));

        // The name check runs before the row is looked up.
        QCOMPARE(ruleError(await(categories.rename(Sql::newId(), QStringLiteral("party")))),
                 CategoryError::duplicateName());
        // Renaming an id that has no row succeeds without creating one, as the two-name listing
        // below shows.
        QVERIFY(await(categories.rename(Sql::newId(), QStringLiteral("Free"))).has_value());
        QCOMPARE(namesOf(await(categories.listByName()).value()),
                 (QStringList{"Party", "WEDDING"}));
    }

    // The frame count is carried in the error: three frames give inUse(3), which must differ from
    // inUse(2), and the category must be unchanged.
    void removeIsRefusedWhileFramesUseTheCategory() {
        TestDatabase db;
        CategoryRepository categories(db.pool());
        const auto used = *await(categories.add(QStringLiteral("Used")));
        addFrames(db, used.id, 3);
        QCOMPARE(ruleError(await(categories.remove(used.id))), CategoryError::inUse(3));
        QVERIFY(!(CategoryError::inUse(3) == CategoryError::inUse(2)));
        QCOMPARE(await(categories.find(used.id)).value(), std::optional(used));

        // Once no frames reference the category, remove succeeds. A second remove of the now
        // missing id still reports success.
        db.exec(QStringLiteral("DELETE FROM frames"));
        QVERIFY(await(categories.remove(used.id)).has_value());
        QCOMPARE(await(categories.find(used.id)).value(), std::nullopt);
        QVERIFY(await(categories.remove(used.id)).has_value());
    }

    // Categories are listed in locale order, ignoring case, so "busy" falls between "Archived" and
    // "Empty". Archived categories still appear with their counts, and a category with no frames
    // reports 0.
    void listWithFrameCounts() {
        TestDatabase db;
        CategoryRepository categories(db.pool());
        const auto none = *await(categories.add(QStringLiteral("Empty")));
        const auto two = *await(categories.add(QStringLiteral("busy")));
        const auto archived = *await(categories.add(QStringLiteral("Archived")));
        addFrames(db, two.id, 2);
        addFrames(db, archived.id, 1);
        QVERIFY(await(categories.setArchived(archived.id, true)).has_value());

        const auto listed = await(categories.listWithFrameCounts());
        QVERIFY(listed.has_value());
        QCOMPARE(listed->size(), size_t(3));
        QCOMPARE((*listed)[0].category.name, QStringLiteral("Archived"));
        QVERIFY((*listed)[0].category.archivedAt.has_value());
        QCOMPARE((*listed)[0].frameCount, 1);
        QCOMPARE((*listed)[1].category, two);
        QCOMPARE((*listed)[1].frameCount, 2);
        QCOMPARE((*listed)[2].category, none);
        QCOMPARE((*listed)[2].frameCount, 0);
    }

    void setArchivedToggles() {
        TestDatabase db;
        CategoryRepository categories(db.pool());
        const auto category = *await(categories.add(QStringLiteral("Seasonal")));
        // One millisecond earlier gives the lower bound a little slack against the moment
        // setArchived stamps.
        const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);

        QVERIFY(await(categories.setArchived(category.id, true)).has_value());
        const auto archivedAt = await(categories.find(category.id)).value()->archivedAt;
        QVERIFY(archivedAt.has_value());
        QVERIFY(*archivedAt >= before);
        QVERIFY(*archivedAt <= QDateTime::currentDateTimeUtc());
        // The raw column text equals StoredDate::format of the value read back, so writing and
        // reading agree on one text form.
        QCOMPARE(db.text(QStringLiteral("SELECT archived_at FROM categories")),
                 StoredDate::format(*archivedAt));

        QVERIFY(await(categories.setArchived(category.id, false)).has_value());
        QCOMPARE(await(categories.find(category.id)).value()->archivedAt, std::nullopt);
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT count(*) FROM categories WHERE archived_at IS NULL")),
            1);

        // Archiving an id with no row reports success and changes nothing: the listing still holds
        // the single category, unarchived.
        QVERIFY(await(categories.setArchived(Sql::newId(), true)).has_value());
        QCOMPARE(await(categories.listByName()).value(), std::vector{category});
    }

    // Archiving an already archived row replaces the old 2020 date with the current time instead
    // of keeping it.
    void archivingAgainMovesTheDate() {
        TestDatabase db;
        CategoryRepository categories(db.pool());
        const auto category = *await(categories.add(QStringLiteral("Old")));
        db.exec(QStringLiteral("UPDATE categories SET archived_at = '2020-01-01 00:00:00.000'"));
        QVERIFY(await(categories.setArchived(category.id, true)).has_value());
        const auto moved = await(categories.find(category.id)).value()->archivedAt;
        QVERIFY(moved.has_value());
        QVERIFY(moved->date().year() > 2020);
    }

    // Order follows the en_US locale set in initTestCase: case does not decide it, and É sorts
    // with E, so "echo" and "Émile" come before "Fig".
    void listingOrder_data() {
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("Apple, banana, Zebra")
            << QStringList{"banana", "Zebra", "Apple"} << QStringList{"Apple", "banana", "Zebra"};
        QTest::newRow("apel, Bunga, cokelat")
            << QStringList{"cokelat", "apel", "Bunga"} << QStringList{"apel", "Bunga", "cokelat"};
        QTest::newRow("accents in alphabetical place")
            << QStringList{"Fig", QString::fromUtf8("Émile"), "echo"}
            << QStringList{"echo", QString::fromUtf8("Émile"), "Fig"};
    }

    void listingOrder() {
        QFETCH(QStringList, added);
        QFETCH(QStringList, listed);
        TestDatabase db;
        CategoryRepository categories(db.pool());
        for (const QString &name : added)
            QVERIFY(await(categories.add(name)).has_value());
        QCOMPARE(namesOf(await(categories.listByName()).value()), listed);
        // listWithFrameCounts must order rows the same way as listByName.
        const auto rows = await(categories.listWithFrameCounts());
        QVERIFY(rows.has_value());
        QStringList counted;
        for (const auto &row : *rows)
            counted << row.category.name;
        QCOMPARE(counted, listed);
    }

    // Both adds are started before either is awaited, so they are in flight together. Exactly one
    // may succeed, the other must report duplicateName, and one row remains.
    void concurrentAddsOfOneNameCannotBothSucceed() {
        TestDatabase db;
        CategoryRepository categories(db.pool());
        auto first = categories.add(QStringLiteral("Party"));
        auto second = categories.add(QStringLiteral("PARTY"));
        const auto a = await(std::move(first));
        const auto b = await(std::move(second));
        QCOMPARE(int(a.has_value()) + int(b.has_value()), 1);
        // Whichever result failed is the one checked for the rule error.
        QCOMPARE(ruleError(a.has_value() ? b : a), CategoryError::duplicateName());
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM categories")), 1);
    }

    // Dropping the frames table makes calls that read frames fail with a DatabaseError passed to
    // the caller. add and find, which succeed here, show that the categories table itself is still
    // usable.
    void databaseFailuresReachTheCaller() {
        TestDatabase db;
        CategoryRepository categories(db.pool());
        db.exec(QStringLiteral("DROP TABLE frames"));
        const auto added = *await(categories.add(QStringLiteral("Kept")));
        const auto removed = await(categories.remove(added.id));
        QVERIFY(!removed.has_value());
        QVERIFY(std::holds_alternative<DatabaseError>(removed.error()));
        QVERIFY(!await(categories.listWithFrameCounts()).has_value());
        QCOMPARE(await(categories.find(added.id)).value(), std::optional(added));
    }

    // An archived_at text that cannot be parsed fails the whole listing, with a message that names
    // the column.
    void damagedDateFailsTheRead() {
        TestDatabase db;
        CategoryRepository categories(db.pool());
        QVERIFY(await(categories.add(QStringLiteral("Damaged"))).has_value());
        db.exec(QStringLiteral("UPDATE categories SET archived_at = 'yesterday'"));
        const auto listed = await(categories.listByName());
        QVERIFY(!listed.has_value());
        QVERIFY(listed.error().message.contains(QStringLiteral("archived_at")));
    }

    // Equal records must hash alike under the same seed. Clearing archivedAt must make the records
    // unequal, so equality includes the archive date.
    void equalRecordsHashAlike() {
        const CategoryRecord a{QStringLiteral("id"), QStringLiteral("Name"),
                               QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC)};
        CategoryRecord b = a;
        QCOMPARE(qHash(a, 3), qHash(b, 3));
        b.archivedAt.reset();
        QVERIFY(!(a == b));
    }
};

QTEST_GUILESS_MAIN(TestCategoryRepository)
#include "tst_CategoryRepository.moc"
