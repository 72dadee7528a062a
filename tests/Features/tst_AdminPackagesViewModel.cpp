/*
 * Tests the Packages view model against a real temporary database. A fixture stores two packages,
 * and each test loads them through the model and then checks ordering, row text, saving through
 * the form and deleting through the confirmation. Failures are injected by renaming the table or
 * by adding triggers that abort writes. Calls the test makes itself are awaited directly. Actions
 * the model starts on its own, such as saveForm and confirmDelete, are polled with QTRY until
 * their outcome shows.
 */
#include "Features/AdminPackages/AdminPackagesViewModel.h"
#include "Repositories/SessionConfigRepository.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Builds a record whose extra-photo price is always 10000 (shown as "Rp 10.000"). The base price
// defaults to 25000, so tests only pass one to make a record the database rejects, such as -1.
SessionConfigRecord package(const QString &id, const QString &label, qint64 seconds,
                            qint64 price = 25000) {
    return {id, label, seconds, price, 10000};
}

// Reduces the model's packages to their labels in list order, so one comparison checks both which
// packages are present and how they are sorted.
QStringList labelsOf(const AdminPackagesViewModel &model) {
    QStringList labels;
    for (const SessionConfigRecord &record : model.packages())
        labels.append(record.label);
    return labels;
}

// Any DELETE on the table aborts, so a removal fails inside the database while every row stays in
// place.
const QString refuseDelete = QStringLiteral(
    "CREATE TRIGGER refuse BEFORE DELETE ON session_configs BEGIN SELECT RAISE(ABORT, 'no'); END");
// Inserts and updates both abort, so saving fails whether the form holds a new package or an
// edited one.
const QString refuseWrites = QStringLiteral(
    "CREATE TRIGGER refuse_insert BEFORE INSERT ON session_configs BEGIN SELECT RAISE(ABORT, "
    "'no'); END; CREATE TRIGGER refuse_update BEFORE UPDATE ON session_configs BEGIN SELECT "
    "RAISE(ABORT, 'no'); END");

// A database with two packages and a model over it.
struct PackagesFixture {
    TestDatabase db;
    // Member order matters here: the database exists before the repository takes its pool, and the
    // repository exists before the model keeps its address. Destruction runs in reverse, so the
    // model goes first.
    SessionConfigRepository repository{db.pool()};
    AdminPackagesViewModel model{&repository};

    PackagesFixture() {
        // Packages are stored longest first, the reverse of duration order, so a model that kept
        // storage order would fail loadListsByDuration.
        add(package(QStringLiteral("b"), QStringLiteral("Long"), 600));
        add(package(QStringLiteral("a"), QStringLiteral("Short"), 300));
    }

    void add(const SessionConfigRecord &record) {
        // Stops the whole run, because a fixture that failed to seed would make every later
        // assertion meaningless.
        if (!await(repository.save(record)))
            qFatal("cannot store a package");
    }
};

} // namespace

// The Packages page's model over a temporary database: loading, saving through the sheet and
// deleting through the alert, with the failures the database can give.
class TestAdminPackagesViewModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Before load the model claims neither state, so the page shows neither an empty message nor a
    // table. Only a finished load over an empty table turns on the empty state.
    void startsEmptyAndUnloaded() {
        TestDatabase db;
        SessionConfigRepository repository(db.pool());
        AdminPackagesViewModel model(&repository);
        QVERIFY(!model.isLoaded());
        QVERIFY(!model.showsEmptyState());
        QVERIFY(!model.showsTable());
        await(model.load());
        QVERIFY(model.isLoaded());
        QVERIFY(model.showsEmptyState());
        QCOMPARE(model.errorMessage(), QString());
    }

    void loadListsByDuration() {
        PackagesFixture f;
        await(f.model.load());
        QCOMPARE(labelsOf(f.model), (QStringList{"Short", "Long"}));
        QVERIFY(f.model.showsTable());
        const PackageListModel *rows = f.model.packageList();
        const QModelIndex first = rows->index(0);
        // The first row is Short: 300 s reads "5 min", and 25000 reads "Rp 25.000" with a dot as
        // the thousands separator.
        QCOMPARE(rows->data(first, PackageListModel::DurationTextRole).toString(), "5 min");
        QCOMPARE(rows->data(first, PackageListModel::BasePriceTextRole).toString(), "Rp 25.000");
        QCOMPARE(rows->data(first, PackageListModel::ExtraPriceTextRole).toString(), "Rp 10.000");
        QCOMPARE(rows->data(first, PackageListModel::EditLabelRole).toString(), "Edit Short");
        QCOMPARE(rows->data(first, PackageListModel::DeleteLabelRole).toString(), "Delete Short");
    }

    void failedLoadKeepsRowsUntilTheNextLoadClearsTheLine() {
        PackagesFixture f;
        await(f.model.load());
        // Renaming the table makes the repository's read fail without touching the data; renaming
        // it back restores the data.
        f.db.exec(QStringLiteral("ALTER TABLE session_configs RENAME TO hidden"));
        await(f.model.load());
        QCOMPARE(f.model.errorMessage(), QStringLiteral("Couldn't read the packages."));
        // The failed reload leaves the previously loaded rows on screen and only sets the error
        // line.
        QCOMPARE(labelsOf(f.model), (QStringList{"Short", "Long"}));
        QVERIFY(f.model.isLoaded());
        f.db.exec(QStringLiteral("ALTER TABLE hidden RENAME TO session_configs"));
        await(f.model.load());
        QCOMPARE(f.model.errorMessage(), QString());
        QVERIFY(!f.model.hasError());
    }

    void firstLoadFailingStillEndsLoading() {
        PackagesFixture f;
        // Even when the very first load fails, the model ends up loaded and shows the empty state
        // with the error, so the page does not stay in its loading state.
        f.db.exec(QStringLiteral("ALTER TABLE session_configs RENAME TO hidden"));
        await(f.model.load());
        QVERIFY(f.model.isLoaded());
        QVERIFY(f.model.showsEmptyState());
        QVERIFY(f.model.hasError());
    }

    void deleteOutcomes_data() {
        QTest::addColumn<bool>("goneBefore");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("labels");
        // In the goneBefore row, "a" is removed behind the model's back; the remove still reports
        // no message and the list reloads to Long alone. In the refused row, the trigger aborts
        // the delete, the message names the package in curly quotes, and the rows stay unchanged.
        QTest::newRow("deleted") << false << false << QString() << QStringList{"Long"};
        QTest::newRow("already deleted elsewhere")
            << true << false << QString() << QStringList{"Long"};
        QTest::newRow("refused by the database")
            << false << true << QStringLiteral("Couldn't delete \u201CShort\u201D.")
            << QStringList{"Short", "Long"};
    }

    void deleteOutcomes() {
        QFETCH(bool, goneBefore);
        QFETCH(bool, refused);
        QFETCH(QString, message);
        QFETCH(QStringList, labels);
        PackagesFixture f;
        await(f.model.load());
        // Taken before the database is altered; it is Short because the list is sorted by
        // duration.
        const SessionConfigRecord shortOne = f.model.packages().front();
        if (goneBefore)
            f.db.exec(QStringLiteral("DELETE FROM session_configs WHERE id = 'a'"));
        if (refused)
            f.db.exec(refuseDelete);
        await(f.model.remove(shortOne));
        QCOMPARE(f.model.errorMessage(), message);
        QCOMPARE(labelsOf(f.model), labels);
    }

    void confirmedDeleteRunsAfterTheAlertCloses() {
        PackagesFixture f;
        await(f.model.load());
        // askDelete takes an id, while the alert's text uses the package's label.
        f.model.askDelete(QStringLiteral("b"));
        QVERIFY(f.model.isConfirmingDelete());
        QCOMPARE(f.model.deleteMessage(),
                 QStringLiteral("\u201CLong\u201D will no longer be offered. Past sessions keep "
                                "its name. This can't be undone."));
        // The alert closes at once, but the removal finishes later, which is why the list is
        // polled with QTRY.
        f.model.confirmDelete();
        QVERIFY(!f.model.isConfirmingDelete());
        QTRY_COMPARE(labelsOf(f.model), (QStringList{"Short"}));
        f.model.askDelete(QStringLiteral("a"));
        f.model.cancelDelete();
        QVERIFY(!f.model.isConfirmingDelete());
        // Gives a deletion that was wrongly started by the cancelled alert time to finish before
        // the list is checked.
        QTest::qWait(20);
        QCOMPARE(labelsOf(f.model), (QStringList{"Short"}));
    }

    void deletingTheLastPackageShowsTheEmptyState() {
        PackagesFixture f;
        await(f.model.load());
        // Each call takes index 0 of the current list, which shifts after every reload, so the two
        // calls remove both packages.
        await(f.model.remove(f.model.packages().at(0)));
        await(f.model.remove(f.model.packages().at(0)));
        QVERIFY(f.model.showsEmptyState());
        QVERIFY(!f.model.showsTable());
    }

    void failedSaveChangesNothing() {
        PackagesFixture f;
        await(f.model.load());
        // Watches for content changes; a rejected save must emit none and must leave the page's
        // error line empty.
        QSignalSpy contents(&f.model, &AdminPackagesViewModel::contentChanged);
        // A base price of -1 is refused by a database constraint, and the refusal is returned to
        // the caller as the result.
        const auto saved = await(f.model.save(package(QStringLiteral("c"), "Bad", 60, -1)));
        QVERIFY(!saved);
        QVERIFY(saved.error().isConstraint());
        QCOMPARE(contents.count(), 0);
        QCOMPARE(f.model.errorMessage(), QString());
        QCOMPARE(labelsOf(f.model), (QStringList{"Short", "Long"}));
    }

    void untouchedNewDraftStoresNothing() {
        PackagesFixture f;
        await(f.model.load());
        f.model.startNew();
        PackageForm *form = f.model.form();
        QVERIFY(form);
        // Saving the blank draft flags the label and both prices but not the duration. The form
        // stays open and idle, and the table still holds two rows.
        f.model.saveForm();
        QVERIFY(form->labelInvalid());
        QVERIFY(!form->durationInvalid());
        QVERIFY(form->basePriceInvalid());
        QVERIFY(form->extraPriceInvalid());
        QVERIFY(!form->isSaving());
        QCOMPARE(f.model.form(), form);
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM session_configs")), 2);
    }

    void newPackageGetsAFreshIdAndClosesTheSheet() {
        PackagesFixture f;
        await(f.model.load());
        f.model.startNew();
        PackageForm *form = f.model.form();
        // The surrounding spaces are trimmed to "Mini", and "Rp 15.000" is parsed to 15000. At 120
        // s, Mini sorts ahead of Short.
        form->setLabel(QStringLiteral("  Mini "));
        form->setDurationSeconds(QStringLiteral("120"));
        form->setBasePrice(QStringLiteral("Rp 15.000"));
        form->setExtraPhotoPrice(QStringLiteral("0"));
        f.model.saveForm();
        QTRY_COMPARE(f.model.form(), nullptr);
        QCOMPARE(labelsOf(f.model), (QStringList{"Mini", "Short", "Long"}));
        const SessionConfigRecord mini = f.model.packages().front();
        // The new id is 36 lowercase characters, the length of a textual UUID.
        QCOMPARE(mini.id.size(), 36);
        QCOMPARE(mini.id, mini.id.toLower());
        QCOMPARE(mini.basePrice, 15000);
    }

    void editKeepsTheId() {
        PackagesFixture f;
        await(f.model.load());
        // startEdit fills the form from the stored package. Changing Long to 60 s moves it to the
        // front, while id "b" and the row count of 2 show that the row was updated rather than a
        // new one inserted.
        f.model.startEdit(QStringLiteral("b"));
        PackageForm *form = f.model.form();
        QVERIFY(form);
        QCOMPARE(form->label(), QStringLiteral("Long"));
        form->setDurationSeconds(QStringLiteral("60"));
        f.model.saveForm();
        QTRY_COMPARE(f.model.form(), nullptr);
        QCOMPARE(labelsOf(f.model), (QStringList{"Long", "Short"}));
        QCOMPARE(f.model.packages().front().id, QStringLiteral("b"));
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM session_configs")), 2);
    }

    void failedSavesKeepTheSheetWithOneLine() {
        PackagesFixture f;
        await(f.model.load());
        f.db.exec(refuseWrites);
        f.model.startEdit(QStringLiteral("a"));
        PackageForm *form = f.model.form();
        // Two attempts check that each failure sets the same single error on the form and keeps
        // the sheet open. The label stays as loaded, and the page's own error line stays empty.
        for (int attempt = 0; attempt < 2; ++attempt) {
            f.model.saveForm();
            QTRY_VERIFY(!form->isSaving());
            QCOMPARE(form->errorMessage(), QStringLiteral("Couldn't save the package. Try again."));
            QCOMPARE(f.model.form(), form);
        }
        QCOMPARE(form->label(), QStringLiteral("Short"));
        QCOMPARE(f.model.errorMessage(), QString());
    }

    void closingTheSheetMidSaveStillStoresAndReloads() {
        PackagesFixture f;
        await(f.model.load());
        f.model.startNew();
        // QPointer is used because closeForm lets go of the form while its save is still in
        // flight; the form turning null later shows it is deleted once the save ends.
        QPointer<PackageForm> form = f.model.form();
        form->setLabel(QStringLiteral("Mini"));
        form->setBasePrice(QStringLiteral("1"));
        form->setExtraPhotoPrice(QStringLiteral("1"));
        f.model.saveForm();
        f.model.closeForm();
        QCOMPARE(f.model.form(), nullptr);
        // The save started before the sheet closed still stores the package, and the list reloads
        // to include it.
        QTRY_COMPARE(labelsOf(f.model), (QStringList{"Mini", "Short", "Long"}));
        QTRY_VERIFY(form.isNull());
    }

    void modelGoneMidSaveStillStores() {
        TestDatabase db;
        SessionConfigRepository repository(db.pool());
        // Held in a unique_ptr so the model can be destroyed in the middle of the save.
        auto model = std::make_unique<AdminPackagesViewModel>(&repository);
        model->startNew();
        PackageForm *form = model->form();
        form->setLabel(QStringLiteral("Mini"));
        form->setBasePrice(QStringLiteral("1"));
        form->setExtraPhotoPrice(QStringLiteral("1"));
        model->saveForm();
        model.reset();
        // The row is stored even though the model is gone; the wait afterwards lets any late
        // completion run before the test returns.
        QTRY_COMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM session_configs")), 1);
        QTest::qWait(20);
    }
};

QTEST_GUILESS_MAIN(TestAdminPackagesViewModel)
#include "tst_AdminPackagesViewModel.moc"
