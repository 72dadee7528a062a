/*
 * Drives the Categories admin page offscreen against a temporary database and checks both what the
 * page shows and what it stores. Each test builds its own CategoriesPage fixture, which seeds
 * categories through the repository, wires the view model to that repository and loads the page
 * into a QuickScene with the model passed as an initial property. A test then waits for the table,
 * clicks or types through the window, and compares on-screen texts, view-model state and row
 * counts read straight from the database. A QmlWarningGuard is created before every test and
 * handed to finish after it.
 */
#include "Database/Sql.h"
#include "Features/AdminCategories/AdminCategoriesViewModel.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"
#include "support/TestDatabase.h"

#include <QQuickItem>
#include <QTest>

namespace {
namespace Names = ObjectNames::AdminCategories;
namespace Kit = ObjectNames::AdminShell;

// The smallest document that instantiates the page; open() supplies its model as an initial
// property, so the QML itself sets nothing.
const QByteArray pageQml = R"QML(
import QtQuick
import Kilapo.Features.AdminCategories
AdminCategoriesView {}
)QML";

// Builds the objectName of a per-row item by appending the category id to a prefix, so one prefix
// plus each row's id addresses that row's name, status or button.
QString id(const char *prefix, const QString &categoryId) {
    return QLatin1String(prefix) + categoryId;
}

// The page over a temporary database holding "Wedding" (archived), "Birthday" (two frames)
// and "graduation", in a 1366x1024 window. Sheets and alerts open in the window's overlay,
// so items are looked up from the window's root.
struct CategoriesPage {
    // Members are constructed in declaration order, so the database exists before the repository
    // takes its pool and the repository before the model takes its address; they are destroyed in
    // reverse, so the scene goes before the model it shows.
    TestDatabase db;
    CategoryRepository repository{db.pool()};
    AdminCategoriesViewModel model{&repository};
    QuickScene scene;
    // Filled only by the seeding constructor; with seeded false these records stay
    // default-constructed and must not be used.
    CategoryRecord wedding;
    CategoryRecord birthday;
    CategoryRecord graduation;

    // Passing false leaves the categories table empty, for the empty-state test or for tests that
    // add their own rows with add().
    explicit CategoriesPage(bool seeded = true) {
        if (!seeded)
            return;
        wedding = add(QStringLiteral("Wedding"));
        birthday = add(QStringLiteral("Birthday"));
        graduation = add(QStringLiteral("graduation"));
        // A failed setup step aborts the whole test run through qFatal instead of failing a single
        // test, so every test can assume the three rows exist as described.
        if (!await(repository.setArchived(wedding.id, true)))
            qFatal("cannot archive");
        // Only Birthday gets frames, two of them, so deleting it is refused while the other two
        // categories can be deleted.
        addFrames(birthday.id, 2);
    }

    CategoryRecord add(const QString &name) {
        // The result is empty on failure, which aborts the run; otherwise the stored record, with
        // the id the database gave it, is returned.
        auto added = await(repository.add(name));
        if (!added)
            qFatal("cannot add a category");
        return *added;
    }
    // Inserts frames with raw SQL, each with a fresh id from Sql::newId and fixed size and
    // timestamps; a count of zero inserts nothing, which the delete rows rely on when no frame is
    // added meanwhile.
    void addFrames(const QString &categoryId, int count) const {
        for (int i = 0; i < count; ++i)
            db.exec(QStringLiteral("INSERT INTO frames (id, name, category_id, width, height, "
                                   "created_at, updated_at) VALUES ('%1', 'F', '%2', 10, 10, "
                                   "'2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000')")
                        .arg(Sql::newId(), categoryId));
    }
    // load returns null when the page fails to build, so true means the page exists; the caller
    // reads errorString on failure.
    bool open() { return scene.load(pageQml, {{"model", QVariant::fromValue(&model)}}) != nullptr; }
    // Looks items up from the window rather than the page, so items inside overlay sheets and
    // alerts are found too.
    QQuickItem *find(const QString &name) const { return scene.findInWindow(name); }
    QQuickItem *find(const char *name) const { return find(QLatin1String(name)); }
    bool shown(const QString &name) const { return scene.isShownInWindow(name); }
    bool shown(const char *name) const { return shown(QLatin1String(name)); }
    void click(QQuickItem *item) { scene.clickItem(item); }
    void click(const QString &name) { click(find(name)); }
    void click(const char *name) { click(find(name)); }
    QString text(const QString &name) const { return find(name)->property("text").toString(); }
    QString text(const char *name) const { return text(QLatin1String(name)); }
    // The error banner's text lives in a child named errorText, reached with findVisual rather
    // than through the banner itself.
    QString pageError() const {
        return findVisual(find(Names::categoriesError), QStringLiteral("errorText"))
            ->property("text")
            .toString();
    }
    // Sheets and alerts are popups: their items, not the popups, are in the window.
    bool sheetOpen() const { return shown(Kit::sheetTitle); }
    // Shown rather than found: the alert title must be visible in the window, not merely created.
    bool alertOpen() const { return shown(Kit::alertTitle); }
    // The editable part of the name field is its child named input; its text is what the sheet was
    // opened with or what was typed.
    QQuickItem *nameInput() const {
        return findVisual(find(Names::categoryNameField), QStringLiteral("input"));
    }
    // Replaces the name field's text by typing.
    void typeName(const QString &text) {
        // Focus first, so the key events sent to the window reach this field; select-all then
        // backspace clears any prefilled text, e.g. the rename sheet's "graduation", so typing
        // replaces rather than appends. Typing an empty string only clears.
        nameInput()->forceActiveFocus();
        QTest::keySequence(scene.window(), QKeySequence::SelectAll);
        QTest::keyClick(scene.window(), Qt::Key_Backspace);
        scene.type(text);
    }
    bool primaryEnabled() const { return find(Kit::sheetPrimaryButton)->isEnabled(); }
    // Counts every row, archived ones included, so the seeded fixture gives 3.
    qint64 stored() const { return db.scalar(QStringLiteral("SELECT count(*) FROM categories")); }
    // Polls until the table card is shown or qWaitFor's default timeout passes; false means the
    // table never appeared.
    bool waitForTable() {
        return QTest::qWaitFor([this] { return shown(Names::categoriesCard); });
    }
};

} // namespace

// The Categories page on screen: the table with archived rows, archive and restore, the
// delete rule with and without confirmation, and the name sheet, driven through the window.
class TestAdminCategoriesView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A fresh guard per test, so QML warnings are collected per test; cleanup hands it to finish.
    void init() { m_warnings = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_warnings); }

    void tableKeepsArchivedRowsInNameOrder() {
        CategoriesPage p;
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QVERIFY(p.waitForTable());
        QCOMPARE(p.text(Kit::adminPageTitle), QStringLiteral("Categories"));
        QCOMPARE(p.text(Kit::adminPageSubtitle),
                 QStringLiteral("Customers browse frames by category. Archived ones are hidden "
                                "from customers."));
        QCOMPARE(p.text(Names::newCategoryButton), QStringLiteral("New category"));
        QVERIFY(!p.shown(Names::categoriesError));
        QVERIFY(!p.shown(Names::categoriesEmptyState));
        // Expected order Birthday, graduation, Wedding: a plain byte order would put "Wedding"
        // before "graduation", so the order ignores case, and the archived Wedding still gets its
        // place among the rest.
        const QList<CategoryRecord> order{p.birthday, p.graduation, p.wedding};
        QList<QQuickItem *> names;
        for (const CategoryRecord &category : order) {
            names << p.find(id(Names::categoryNamePrefix, category.id));
            QVERIFY2(names.last(), qPrintable(category.name));
            QCOMPARE(names.last()->property("text").toString(), category.name);
        }
        // QTRY because the list's layout may still be settling after load; this checks each name
        // sits above the next.
        QTRY_VERIFY(QuickScene::stacksTopToBottom(names));
        // Frame counts come from the seeding: 2 for Birthday, 0 for Wedding, which has none.
        QCOMPARE(p.text(id(Names::categoryFramesPrefix, p.birthday.id)), QStringLiteral("2"));
        QCOMPARE(p.text(id(Names::categoryFramesPrefix, p.wedding.id)), QStringLiteral("0"));
        QCOMPARE(
            p.find(id(Names::categoryStatusPrefix, p.wedding.id))->property("title").toString(),
            QStringLiteral("Archived"));
        QCOMPARE(
            p.find(id(Names::categoryStatusPrefix, p.birthday.id))->property("title").toString(),
            QStringLiteral("Active"));
        // On an archived row the archive button turns into a restore button, with its own symbol
        // and a label naming the category.
        QQuickItem *restore = p.find(id(Names::archiveCategoryPrefix, p.wedding.id));
        QCOMPARE(restore->property("symbol").toString(), QStringLiteral("tray.and.arrow.up"));
        QCOMPARE(restore->property("label").toString(), QStringLiteral("Restore Wedding"));
        QQuickItem *archive = p.find(id(Names::archiveCategoryPrefix, p.birthday.id));
        QCOMPARE(archive->property("symbol").toString(), QStringLiteral("archivebox"));
        QCOMPARE(archive->property("label").toString(), QStringLiteral("Archive Birthday"));
        QCOMPARE(
            p.find(id(Names::renameCategoryPrefix, p.graduation.id))->property("label").toString(),
            QStringLiteral("Rename graduation"));
        QCOMPARE(
            p.find(id(Names::deleteCategoryPrefix, p.graduation.id))->property("label").toString(),
            QStringLiteral("Delete graduation"));
        p.scene.grab(QStringLiteral("admin-categories-table.png"));
    }

    // The two rows mirror each other: archiving an active row must give what a fresh archived row
    // shows, and restoring the reverse.
    void archiveAndRestoreFlipTheRow_data() {
        QTest::addColumn<bool>("restoring");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("labelVerb");
        QTest::newRow("archive an active category")
            << false << QStringLiteral("Archived") << QStringLiteral("tray.and.arrow.up")
            << QStringLiteral("Restore ");
        QTest::newRow("restore an archived category")
            << true << QStringLiteral("Active") << QStringLiteral("archivebox")
            << QStringLiteral("Archive ");
    }

    void archiveAndRestoreFlipTheRow() {
        QFETCH(bool, restoring);
        QFETCH(QString, status);
        QFETCH(QString, symbol);
        QFETCH(QString, labelVerb);
        CategoriesPage p;
        // In the seeding graduation is active and Wedding archived, so the same button archives
        // the first and restores the second.
        const CategoryRecord category = restoring ? p.wedding : p.graduation;
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QVERIFY(p.waitForTable());
        p.click(id(Names::archiveCategoryPrefix, category.id));
        QTRY_COMPARE(
            p.find(id(Names::categoryStatusPrefix, category.id))->property("title").toString(),
            status);
        QQuickItem *button = p.find(id(Names::archiveCategoryPrefix, category.id));
        QCOMPARE(button->property("symbol").toString(), symbol);
        QCOMPARE(button->property("label").toString(), labelVerb + category.name);
        // ifnull turns a NULL archived_at into an empty string, so a non-empty value means the row
        // is archived in the database, not just on screen.
        const bool archived = !p.db.text(QStringLiteral("SELECT ifnull(archived_at, '') FROM "
                                                        "categories WHERE id = '%1'")
                                             .arg(category.id))
                                   .isEmpty();
        QCOMPARE(archived, !restoring);
    }

    void trashOnACategoryWithFramesShowsTheInUseLineWithoutAlert() {
        CategoriesPage p;
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QVERIFY(p.waitForTable());
        // Birthday has two frames, so delete is refused at once with an inline error instead of a
        // confirmation alert.
        p.click(id(Names::deleteCategoryPrefix, p.birthday.id));
        QTRY_VERIFY(p.shown(Names::categoriesError));
        QCOMPARE(p.pageError(),
                 QStringLiteral("\u201CBirthday\u201D still has 2 frames. Move them to another "
                                "category or delete them first."));
        // find rather than shown: no alert title anywhere in the window means no alert was ever
        // opened.
        QVERIFY(!p.find(Kit::alertTitle));
        QVERIFY(!p.model.isConfirmingDelete());
        // All three seeded rows are still stored and Birthday's row is still on screen.
        QCOMPARE(p.stored(), 3);
        QVERIFY(p.find(id(Names::categoryNamePrefix, p.birthday.id)));
        p.scene.grab();
        // The error banner is placed above the table card: its top edge has the smaller scene y.
        QVERIFY(p.find(Names::categoriesError)->mapToScene(QPointF(0, 0)).y() <
                p.find(Names::categoriesCard)->mapToScene(QPointF(0, 0)).y());
        p.scene.grab(QStringLiteral("admin-categories-in-use.png"));
    }

    // Each row says whether to confirm, how many frames to add while the alert is open, how many
    // rows must remain, and the error expected, if any.
    void trashOnAnUnusedCategoryAsksFirst_data() {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("framesMeanwhile");
        QTest::addColumn<qint64>("left");
        QTest::addColumn<QString>("message");
        const QString inUse = QStringLiteral("\u201Cgraduation\u201D still has 1 frame. Move "
                                             "them to another category or delete them first.");
        QTest::newRow("cancel keeps it") << false << 0 << qint64(3) << QString();
        QTest::newRow("delete removes it") << true << 0 << qint64(2) << QString();
        // A frame added after the alert opened makes the confirmed delete fail; the message
        // reports one frame, in the singular.
        QTest::newRow("a frame added meanwhile refuses it") << true << 1 << qint64(3) << inUse;
    }

    void trashOnAnUnusedCategoryAsksFirst() {
        QFETCH(bool, confirm);
        QFETCH(int, framesMeanwhile);
        QFETCH(qint64, left);
        QFETCH(QString, message);
        CategoriesPage p;
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QVERIFY(p.waitForTable());
        p.click(id(Names::deleteCategoryPrefix, p.graduation.id));
        QTRY_VERIFY(p.alertOpen());
        QCOMPARE(p.text(Kit::alertTitle), QStringLiteral("Delete category?"));
        QCOMPARE(p.text(Kit::alertMessage),
                 QStringLiteral("\u201Cgraduation\u201D will be removed. This can't be undone."));
        // Frames are added only after the alert is open, so the frame check has to happen at
        // confirm time, not at the first click; zero adds nothing.
        p.addFrames(p.graduation.id, framesMeanwhile);
        p.click(confirm ? Names::confirmDeleteCategoryButton : Names::cancelDeleteCategoryButton);
        QTRY_VERIFY(!p.find(Kit::alertTitle));
        QTRY_COMPARE(p.stored(), left);
        if (message.isEmpty()) {
            // With no expected error the row remains only when the delete was cancelled.
            QTRY_COMPARE(bool(p.find(id(Names::categoryNamePrefix, p.graduation.id))), !confirm);
            // Gives a late error banner a moment to appear before its absence is asserted.
            QTest::qWait(20);
            QVERIFY(!p.shown(Names::categoriesError));
        } else {
            QTRY_VERIFY(p.shown(Names::categoriesError));
            QCOMPARE(p.pageError(), message);
        }
    }

    void aBlankNameDisablesAdd_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        // After the clear nothing is typed, so the name is empty; spaces alone also count as
        // blank, while spaces around a letter do not.
        QTest::newRow("nothing typed") << QString() << false;
        QTest::newRow("spaces only") << QStringLiteral("   ") << false;
        QTest::newRow("a name with spaces around") << QStringLiteral("  Birthday ") << true;
        QTest::newRow("one letter") << QStringLiteral("x") << true;
    }

    void aBlankNameDisablesAdd() {
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        CategoriesPage p;
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QVERIFY(p.waitForTable());
        p.click(Names::newCategoryButton);
        QTRY_VERIFY(p.sheetOpen());
        QCOMPARE(p.text(Kit::sheetTitle), QStringLiteral("New category"));
        QCOMPARE(p.text(Kit::sheetPrimaryButton), QStringLiteral("Add"));
        QVERIFY(!p.shown(Kit::sheetSubtitle));
        QCOMPARE(p.find(Names::categoryNameField)->property("title").toString(),
                 QStringLiteral("Category name"));
        QCOMPARE(p.find(Names::categoryNameField)->property("prompt").toString(),
                 QStringLiteral("Birthday"));
        p.typeName(typed);
        // Waits until the sheet's name holds exactly what was typed, spaces included, before
        // reading the button, so the check does not race the binding.
        QTRY_COMPARE(p.model.nameSheet()->name(), typed);
        QCOMPARE(p.primaryEnabled(), enabled);
        // A disabled button takes no click: nothing is stored and the sheet stays.
        if (!enabled) {
            // Clicking the disabled Add must neither store a row nor close the sheet; the 20 ms
            // wait lets any such effect show.
            p.click(Kit::sheetPrimaryButton);
            QTest::qWait(20);
            QVERIFY(p.sheetOpen());
            QCOMPARE(p.stored(), 3);
        }
    }

    void addingANewNameStoresItTrimmedAndCloses() {
        // An unseeded database, so the page opens on its empty state and its own new-category
        // button.
        CategoriesPage p(false);
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QTRY_VERIFY(p.shown(Names::categoriesEmptyState));
        QCOMPARE(p.text(Kit::emptyStateTitle), QStringLiteral("No categories yet"));
        QCOMPARE(p.text(Kit::emptyStateMessage),
                 QStringLiteral("Every frame belongs to a category. Add one before creating "
                                "frames."));
        QCOMPARE(p.find(Kit::emptyStateSymbol)->property("name").toString(), QStringLiteral("tag"));
        p.click(Names::emptyNewCategoryButton);
        QTRY_VERIFY(p.sheetOpen());
        // Spaces around the name are typed here, yet the stored name is "Birthday", so the name is
        // trimmed before storing.
        p.typeName(QStringLiteral("  Birthday "));
        p.click(Kit::sheetPrimaryButton);
        QTRY_VERIFY(!p.find(Kit::sheetTitle));
        QTRY_VERIFY(p.shown(Names::categoriesCard));
        QVERIFY(!p.shown(Names::categoriesEmptyState));
        // Only one row exists, so this single-value query reads that row's name.
        QCOMPARE(p.db.text(QStringLiteral("SELECT name FROM categories")),
                 QStringLiteral("Birthday"));
    }

    void aDuplicateRenameStaysInTheSheet() {
        CategoriesPage p;
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QVERIFY(p.waitForTable());
        p.click(id(Names::renameCategoryPrefix, p.graduation.id));
        QTRY_VERIFY(p.sheetOpen());
        QCOMPARE(p.text(Kit::sheetTitle), QStringLiteral("Rename category"));
        QCOMPARE(p.text(Kit::sheetPrimaryButton), QStringLiteral("Save"));
        QCOMPARE(p.nameInput()->property("text").toString(), QStringLiteral("graduation"));
        // "BIRTHDAY" differs from the seeded "Birthday" only in case and is still refused as a
        // duplicate.
        p.typeName(QStringLiteral("BIRTHDAY"));
        p.click(Kit::sheetPrimaryButton);
        QTRY_VERIFY(p.shown(Kit::sheetError));
        QCOMPARE(findVisual(p.find(Kit::sheetError), QStringLiteral("errorText"))
                     ->property("text")
                     .toString(),
                 QStringLiteral("A category with that name already exists."));
        // Waits for the save to finish before checking the sheet stayed open with the typed text,
        // so a late close would be caught.
        QTRY_VERIFY(!p.model.nameSheet()->isSaving());
        QVERIFY(p.sheetOpen());
        QCOMPARE(p.nameInput()->property("text").toString(), QStringLiteral("BIRTHDAY"));
        // The row keeps its old name: a refused rename changes nothing on screen.
        QCOMPARE(p.text(id(Names::categoryNamePrefix, p.graduation.id)),
                 QStringLiteral("graduation"));
        p.scene.grab(QStringLiteral("admin-categories-rename-duplicate.png"));

        // Its own name in other letters is no duplicate.
        p.typeName(QStringLiteral("Graduation"));
        p.click(Kit::sheetPrimaryButton);
        // The sheet closes on success, and the row then shows the new capitalisation.
        QTRY_VERIFY(!p.find(Kit::sheetTitle));
        QTRY_COMPARE(p.text(id(Names::categoryNamePrefix, p.graduation.id)),
                     QStringLiteral("Graduation"));
    }

    // A name holding markup tags must be shown as typed everywhere: table cell, delete alert and
    // rename field.
    void aNameWithTagsShowsThemLiterally() {
        CategoriesPage p(false);
        const QString name = QStringLiteral("<b>x</b>");
        const CategoryRecord tagged = p.add(name);
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QVERIFY(p.waitForTable());
        QQuickItem *cell = p.find(id(Names::categoryNamePrefix, tagged.id));
        QCOMPARE(cell->property("text").toString(), name);
        // PlainText format is what keeps the tags from being rendered as bold text.
        QCOMPARE(cell->property("textFormat").toInt(), int(Qt::PlainText));
        p.click(id(Names::deleteCategoryPrefix, tagged.id));
        QTRY_VERIFY(p.alertOpen());
        QQuickItem *message = p.find(Kit::alertMessage);
        QVERIFY(message->property("text").toString().contains(name));
        QCOMPARE(message->property("textFormat").toInt(), int(Qt::PlainText));
        p.click(Names::cancelDeleteCategoryButton);
        QTRY_VERIFY(!p.find(Kit::alertTitle));
        p.click(id(Names::renameCategoryPrefix, tagged.id));
        QTRY_VERIFY(p.sheetOpen());
        QCOMPARE(p.nameInput()->property("text").toString(), name);
    }

private:
    // Owned per test: created in init and given up in cleanup.
    std::unique_ptr<QmlWarningGuard> m_warnings;
};

QTEST_MAIN(TestAdminCategoriesView)
#include "tst_AdminCategoriesView.moc"
