/*
 * Tests the categories admin view model against a temporary database, covering loading, archive
 * and restore, the two-step delete and the name sheet for adding and renaming. Each test builds a
 * fresh CategoriesFixture and awaits load() before it acts. Most model calls are not awaited, so
 * their outcomes are polled with the QTRY macros. Failures are provoked by renaming the categories
 * table or by adding SQLite triggers that RAISE(ABORT). Results are read both from the model and
 * straight from the database through TestDatabase.
 */
#include "Database/Sql.h"
#include "DesignSystem/Components/PixelAlertLook.h"
#include "Features/AdminCategories/AdminCategoriesViewModel.h"
#include "support/TestDatabase.h"

#include <QTest>

namespace {

// Inserts frame rows directly with SQL, each with a fresh Sql::newId(), bypassing any repository.
// This lets a test change a category's frame count behind the model's back. A count of 0 inserts
// nothing, which the "unused" delete case relies on.
void addFrames(const TestDatabase &db, const QString &categoryId, int count) {
    for (int i = 0; i < count; ++i)
        db.exec(QStringLiteral("INSERT INTO frames (id, name, category_id, width, height, "
                               "created_at, updated_at) VALUES ('%1', 'F', '%2', 10, 10, "
                               "'2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000')")
                    .arg(Sql::newId(), categoryId));
}

// Keeps the order of rows(), so a comparison against a QStringList checks both which categories
// are shown and how they are sorted.
QStringList namesOf(const AdminCategoriesViewModel &model) {
    QStringList names;
    for (const CategoryRow &row : model.rows())
        names.append(row.category.name);
    return names;
}

// The caller passes the frame phrase already worded ("1 frame", "2 frames"), so each test fixes
// the singular or plural form it expects.
QString inUseText(const QString &name, const QString &frames) {
    return QStringLiteral("\u201C") + name + QStringLiteral("\u201D still has ") + frames +
           QStringLiteral(". Move them to another category or delete them first.");
}

// A database with three categories, "Wedding" archived and "Birthday" used by two frames.
struct CategoriesFixture {
    TestDatabase db;
    // Members initialize in declaration order, so db must stay above repository (which takes
    // db.pool()) and repository above model (which keeps its address).
    CategoryRepository repository{db.pool()};
    AdminCategoriesViewModel model{&repository};
    CategoryRecord birthday;
    CategoryRecord graduation;
    CategoryRecord wedding;

    // Categories are added out of name order and with one lowercase name. In byte order 'W' (87)
    // sorts before 'g' (103), giving Birthday, Wedding, graduation. The expected Birthday,
    // graduation, Wedding therefore shows that the model sorts ignoring case.
    CategoriesFixture() {
        wedding = add(QStringLiteral("Wedding"));
        birthday = add(QStringLiteral("Birthday"));
        graduation = add(QStringLiteral("graduation"));
        // Any setup failure aborts the whole run through qFatal rather than letting tests run on a
        // partial fixture. Wedding is archived before any load, so the model first sees it already
        // archived.
        if (!await(repository.setArchived(wedding.id, true)))
            qFatal("cannot archive");
        // Birthday gets two frames so that deleting it is refused, while graduation stays
        // frame-free and can be deleted.
        addFrames(db, birthday.id, 2);
    }

    // Awaits the repository's result and treats an empty one as fatal, so callers always get a
    // stored record with its id.
    CategoryRecord add(const QString &name) {
        auto added = await(repository.add(name));
        if (!added)
            qFatal("cannot add a category");
        return *added;
    }
};

} // namespace

// The Categories page's model over a temporary database: the table, archive and restore,
// the delete rule and the name sheet, with the texts each refusal picks.
class TestAdminCategoriesViewModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsKeepNameOrderWithArchivedOnes() {
        CategoriesFixture f;
        // isLoaded is false until the first load completes, not merely once the model is built.
        QVERIFY(!f.model.isLoaded());
        await(f.model.load());
        QVERIFY(f.model.isLoaded());
        QCOMPARE(namesOf(f.model), (QStringList{"Birthday", "graduation", "Wedding"}));
        const CategoryListModel *rows = f.model.rowList();
        // Reads cells through the list model's data() with a role, the same path a QML view uses.
        const auto cell = [&](int row, int role) { return rows->data(rows->index(row), role); };
        QCOMPARE(cell(0, CategoryListModel::FrameCountRole).toLongLong(), 2);
        QCOMPARE(cell(0, CategoryListModel::StatusTextRole).toString(), "Active");
        QCOMPARE(cell(0, CategoryListModel::StatusToneRole).value<KilapoTone>(),
                 KilapoTone::Success);
        QCOMPARE(cell(0, CategoryListModel::ArchiveSymbolRole).toString(), "archivebox");
        QCOMPARE(cell(0, CategoryListModel::ArchiveLabelRole).toString(), "Archive Birthday");
        QCOMPARE(cell(0, CategoryListModel::RenameLabelRole).toString(), "Rename Birthday");
        QCOMPARE(cell(0, CategoryListModel::DeleteLabelRole).toString(), "Delete Birthday");
        QCOMPARE(cell(2, CategoryListModel::StatusTextRole).toString(), "Archived");
        QCOMPARE(cell(2, CategoryListModel::StatusToneRole).value<KilapoTone>(),
                 KilapoTone::Neutral);
        QCOMPARE(cell(2, CategoryListModel::ArchiveSymbolRole).toString(), "tray.and.arrow.up");
        QCOMPARE(cell(2, CategoryListModel::ArchiveLabelRole).toString(), "Restore Wedding");
        QVERIFY(cell(2, CategoryListModel::IsArchivedRole).toBool());
    }

    // A successful load, then a failing one: the error line appears but the three rows from before
    // stay. A later successful load clears the error again.
    void failedLoadKeepsRowsUntilTheNextLoadClearsTheLine() {
        CategoriesFixture f;
        await(f.model.load());
        f.db.exec(QStringLiteral("ALTER TABLE categories RENAME TO hidden"));
        await(f.model.load());
        QCOMPARE(f.model.errorMessage(), QStringLiteral("Couldn't read the categories."));
        QCOMPARE(namesOf(f.model).size(), 3);
        f.db.exec(QStringLiteral("ALTER TABLE hidden RENAME TO categories"));
        await(f.model.load());
        QVERIFY(!f.model.hasError());
    }

    // With no earlier successful load there are no rows to keep, so the error is shown over the
    // empty state and the table is hidden.
    void firstLoadFailingShowsTheEmptyStateUnderTheLine() {
        CategoriesFixture f;
        f.db.exec(QStringLiteral("ALTER TABLE categories RENAME TO hidden"));
        await(f.model.load());
        QVERIFY(f.model.hasError());
        QVERIFY(f.model.showsEmptyState());
        QVERIFY(!f.model.showsTable());
    }

    // A refused toggle leaves the stored state as it was: Birthday stays active (false) and
    // Wedding stays archived (true). An empty message means no error line.
    void archiveAndRestore_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("archivedAfter");
        QTest::newRow("archive") << "Birthday" << false << QString() << true;
        QTest::newRow("restore") << "Wedding" << false << QString() << false;
        QTest::newRow("archive refused")
            << "Birthday" << true << QStringLiteral("Couldn't archive \u201CBirthday\u201D.")
            << false;
        QTest::newRow("restore refused")
            << "Wedding" << true << QStringLiteral("Couldn't restore \u201CWedding\u201D.") << true;
    }

    void archiveAndRestore() {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        QFETCH(QString, message);
        QFETCH(bool, archivedAfter);
        CategoriesFixture f;
        await(f.model.load());
        // The trigger aborts every UPDATE on categories, so the archive or restore write fails
        // inside the database.
        if (refused)
            f.db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON categories BEGIN "
                                     "SELECT RAISE(ABORT, 'no'); END"));
        const CategoryRecord &category = name == "Wedding" ? f.wedding : f.birthday;
        f.model.toggleArchived(category.id);
        // Expects an empty QString in the success rows, so a leftover error line fails the test.
        QTRY_COMPARE(f.model.errorMessage(), message);
        // Checks archived_at in the table itself, so the test does not rely only on what the model
        // reports.
        QTRY_COMPARE(f.db.scalar(QStringLiteral("SELECT archived_at IS NOT NULL FROM categories "
                                                "WHERE id = '%1'")
                                     .arg(category.id)),
                     archivedAfter ? 1 : 0);
        // Looks the row up by id after the toggle, because indexOf returns an optional position
        // rather than relying on a fixed row index.
        const auto at = f.model.rowList()->indexOf(category.id);
        QVERIFY(at);
        QTRY_COMPARE(f.model.rows()[std::size_t(*at)].isArchived(), archivedAfter);
    }

    // Frames are added after the load, so the loaded row still shows graduation with none and the
    // confirmation opens. The store then refuses with the count it finds at delete time, for
    // example "1 frame" or "2 frames".
    void deleteOutcomes_data() {
        QTest::addColumn<int>("framesAddedAfterLoad");
        QTest::addColumn<bool>("refusedByTrigger");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("unused") << 0 << false << QString() << QStringList{"Birthday", "Wedding"};
        QTest::newRow("one frame arrived") << 1 << false << inUseText("graduation", "1 frame")
                                           << QStringList{"Birthday", "graduation", "Wedding"};
        QTest::newRow("two frames arrived") << 2 << false << inUseText("graduation", "2 frames")
                                            << QStringList{"Birthday", "graduation", "Wedding"};
        QTest::newRow("database refuses")
            << 0 << true << QStringLiteral("Couldn't delete \u201Cgraduation\u201D.")
            << QStringList{"Birthday", "graduation", "Wedding"};
    }

    // The trash button of a row shown without frames asks first; after "Delete" the store
    // decides with the count it finds then.
    void deleteOutcomes() {
        QFETCH(int, framesAddedAfterLoad);
        QFETCH(bool, refusedByTrigger);
        QFETCH(QString, message);
        QFETCH(QStringList, names);
        CategoriesFixture f;
        await(f.model.load());
        f.model.trash(f.graduation.id);
        QVERIFY(f.model.isConfirmingDelete());
        QCOMPARE(f.model.deleteMessage(),
                 QStringLiteral("\u201Cgraduation\u201D will be removed. This can't be undone."));
        // Runs after trash() has opened the alert, so the model's loaded count (zero) and the
        // stored count differ.
        addFrames(f.db, f.graduation.id, framesAddedAfterLoad);
        if (refusedByTrigger)
            f.db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON categories BEGIN "
                                     "SELECT RAISE(ABORT, 'no'); END"));
        f.model.confirmDelete();
        // The alert closes as soon as Delete is pressed, before the asynchronous outcome is known.
        QVERIFY(!f.model.isConfirmingDelete());
        if (!message.isEmpty())
            QTRY_COMPARE(f.model.errorMessage(), message);
        QTRY_COMPARE(namesOf(f.model), names);
        QCOMPARE(f.model.errorMessage(), message);
    }

    void trashOnARowWithFramesShowsNoAlertButTheInUseLine() {
        CategoriesFixture f;
        await(f.model.load());
        // Birthday's loaded row already shows two frames, so trash() skips the alert and sets the
        // in-use line directly.
        f.model.trash(f.birthday.id);
        QVERIFY(!f.model.isConfirmingDelete());
        QTRY_COMPARE(f.model.errorMessage(), inUseText("Birthday", "2 frames"));
        QCOMPARE(namesOf(f.model).size(), 3);
    }

    void cancelledDeleteKeepsTheCategory() {
        CategoriesFixture f;
        await(f.model.load());
        f.model.trash(f.graduation.id);
        f.model.cancelDelete();
        QVERIFY(!f.model.isConfirmingDelete());
        // Gives any delete that might have been queued time to run before the count is checked.
        QTest::qWait(20);
        QCOMPARE(namesOf(f.model).size(), 3);
    }

    // Duplicate checks trim the name, ignore case and include archived categories. Renaming a
    // category to its own name in different letter case is allowed. A new "Prom" sorts between
    // graduation and Wedding.
    void nameSheetOutcomes_data() {
        QTest::addColumn<bool>("rename");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sheetLine");
        QTest::addColumn<QStringList>("names");
        const QString duplicate = QStringLiteral("A category with that name already exists.");
        QTest::newRow("add trimmed")
            << false << "  Prom \n"
            << QString() << QStringList{"Birthday", "graduation", "Prom", "Wedding"};
        QTest::newRow("add duplicate ignoring case")
            << false << "BIRTHDAY" << duplicate << QStringList{"Birthday", "graduation", "Wedding"};
        QTest::newRow("add duplicate of an archived one")
            << false << "wedding" << duplicate << QStringList{"Birthday", "graduation", "Wedding"};
        QTest::newRow("rename to its own name in other case")
            << true << "Graduation" << QString()
            << QStringList{"Birthday", "Graduation", "Wedding"};
        QTest::newRow("rename onto another")
            << true << "birthday" << duplicate << QStringList{"Birthday", "graduation", "Wedding"};
    }

    void nameSheetOutcomes() {
        QFETCH(bool, rename);
        QFETCH(QString, typed);
        QFETCH(QString, sheetLine);
        QFETCH(QStringList, names);
        CategoriesFixture f;
        await(f.model.load());
        if (rename)
            f.model.startRename(f.graduation.id);
        else
            f.model.startNew();
        // QPointer lets the test tell whether the sheet object has been destroyed.
        QPointer<CategoryNameForm> sheet = f.model.nameSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->title(), rename ? "Rename category" : "New category");
        QCOMPARE(sheet->primaryTitle(), rename ? "Save" : "Add");
        // Rename opens the sheet prefilled with the current name, while New opens it empty.
        QCOMPARE(sheet->name(), rename ? "graduation" : "");
        sheet->setName(typed);
        f.model.saveSheet();
        // A successful save closes the sheet. A refused save keeps the same sheet object open,
        // with the typed text and the error line.
        if (sheetLine.isEmpty()) {
            QTRY_COMPARE(f.model.nameSheet(), nullptr);
        } else {
            QTRY_VERIFY(!sheet->isSaving());
            QCOMPARE(sheet->errorMessage(), sheetLine);
            QCOMPARE(sheet->name(), typed);
            QCOMPARE(f.model.nameSheet(), sheet.data());
        }
        QCOMPARE(namesOf(f.model), names);
    }

    void blankNameCannotBeSaved_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("canSave");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("spaces and breaks") << " \t\n " << false;
        QTest::newRow("a letter") << " a " << true;
    }

    // No load is awaited here; the outcome is read from the database, where the fixture's three
    // categories become four only when saving is allowed.
    void blankNameCannotBeSaved() {
        QFETCH(QString, typed);
        QFETCH(bool, canSave);
        CategoriesFixture f;
        f.model.startNew();
        CategoryNameForm *sheet = f.model.nameSheet();
        sheet->setName(typed);
        QCOMPARE(sheet->canSave(), canSave);
        f.model.saveSheet();
        // A blank name does not start a save at all, so isSaving stays false right after
        // saveSheet().
        if (!canSave)
            QVERIFY(!sheet->isSaving());
        QTRY_COMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM categories")),
                     canSave ? 4 : 3);
    }

    void otherSaveFailureKeepsTheLineUntilReplaced() {
        CategoriesFixture f;
        await(f.model.load());
        // Every insert is refused, so the first save shows the generic failure line instead of the
        // duplicate one.
        f.db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON categories BEGIN "
                                 "SELECT RAISE(ABORT, 'no'); END"));
        f.model.startNew();
        CategoryNameForm *sheet = f.model.nameSheet();
        sheet->setName(QStringLiteral("Prom"));
        f.model.saveSheet();
        QTRY_VERIFY(!sheet->isSaving());
        QCOMPARE(sheet->errorMessage(), QStringLiteral("Couldn't save the category. Try again."));
        // The old line stays while the next attempt runs.
        QStringList linesWhileSaving;
        // Records the error line each time saving starts, to prove the old line is not cleared
        // when a new attempt begins.
        connect(sheet, &CategoryNameForm::isSavingChanged, this, [&] {
            if (sheet->isSaving())
                linesWhileSaving.append(sheet->errorMessage());
        });
        // The insert trigger is still present, yet the expected line is the duplicate one, so a
        // duplicate name is reported without the insert's failure line.
        sheet->setName(QStringLiteral("birthday"));
        f.model.saveSheet();
        QTRY_VERIFY(!sheet->isSaving());
        QCOMPARE(linesWhileSaving, QStringList{"Couldn't save the category. Try again."});
        QCOMPARE(sheet->errorMessage(),
                 QStringLiteral("A category with that name already exists."));
    }

    // Closing the sheet while a save is running drops it from the model at once. The save still
    // stores "Prom" and reloads the rows, and the sheet object is destroyed afterwards.
    void closingTheSheetMidSaveStillStoresAndReloads() {
        CategoriesFixture f;
        await(f.model.load());
        f.model.startNew();
        QPointer<CategoryNameForm> sheet = f.model.nameSheet();
        sheet->setName(QStringLiteral("Prom"));
        f.model.saveSheet();
        f.model.closeSheet();
        QCOMPARE(f.model.nameSheet(), nullptr);
        QTRY_COMPARE(namesOf(f.model), (QStringList{"Birthday", "graduation", "Prom", "Wedding"}));
        QTRY_VERIFY(sheet.isNull());
    }

    // The row is deleted behind the model, then toggled. The expected result is a reload without
    // graduation and no error line.
    void changesToADeletedCategoryAreNoError() {
        CategoriesFixture f;
        await(f.model.load());
        f.db.exec(QStringLiteral("DELETE FROM categories WHERE id = '%1'").arg(f.graduation.id));
        f.model.toggleArchived(f.graduation.id);
        QTRY_COMPARE(namesOf(f.model), (QStringList{"Birthday", "Wedding"}));
        QVERIFY(!f.model.hasError());
    }
};

// The view model needs no widgets or windows, so a GUI-less test main is enough.
QTEST_GUILESS_MAIN(TestAdminCategoriesViewModel)
#include "tst_AdminCategoriesViewModel.moc"
