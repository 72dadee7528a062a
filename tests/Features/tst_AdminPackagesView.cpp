/*
 * Drives the admin Packages page through a real Qt Quick window backed by a temporary database,
 * checking what a user sees and what ends up stored. Each test builds a PackagesPage, seeds rows
 * through the repository, and loads the page with the view model passed in as its initial
 * property. It then clicks, types, pastes or presses keys in the window. Results are read back
 * from item properties, from the model's form object and from row counts taken straight from the
 * session_configs table. Some tests change the database after setup, adding triggers or renaming
 * the table, to force save or load failures. A QML warning guard is created before each test
 * function and handed to QmlWarningGuard::finish after it.
 */
#include "Features/AdminPackages/AdminPackagesViewModel.h"
#include "Repositories/SessionConfigRepository.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"
#include "support/TestDatabase.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

namespace {
namespace Names = ObjectNames::AdminPackages;
namespace Kit = ObjectNames::AdminShell;

// The smallest QML document that shows the page; the view model reaches it only through the
// "model" initial property that open() supplies.
const QByteArray pageQml = R"QML(
import QtQuick
import Kilapo.Features.AdminPackages
AdminPackagesView {}
)QML";

// SQLite triggers that abort every INSERT and UPDATE on session_configs while leaving SELECT
// untouched, so the page can still read its rows but every save fails.
const QString refuseWrites = QStringLiteral(
    "CREATE TRIGGER refuse_insert BEFORE INSERT ON session_configs BEGIN SELECT RAISE(ABORT, "
    "'no'); END; CREATE TRIGGER refuse_update BEFORE UPDATE ON session_configs BEGIN SELECT "
    "RAISE(ABORT, 'no'); END");

// Builds per-row object names by plain concatenation, so the prefix for edit buttons plus "short"
// names the edit button of the package whose id is "short".
QString id(const char *prefix, const QString &packageId) {
    return QLatin1String(prefix) + packageId;
}

// The page over a temporary database, in a 1366x1024 window. Sheets and alerts open in the
// window's overlay, so items are looked up from the window's root.
struct PackagesPage {
    // Members are initialised in declaration order: the repository needs the database's pool and
    // the model needs the repository. They are destroyed in reverse order, so the scene holding
    // the QML page goes before the model it points at.
    TestDatabase db;
    SessionConfigRepository repository{db.pool()};
    AdminPackagesViewModel model{&repository};
    QuickScene scene;

    // The fields are passed in save-record order: id, label, duration in seconds, base price,
    // extra price. A failed store calls qFatal, which ends the whole test run rather than only the
    // current test.
    void add(const QString &packageId, const QString &label, qint64 seconds, qint64 price,
             qint64 extra) {
        if (!await(repository.save({packageId, label, seconds, price, extra})))
            qFatal("cannot store a package");
    }
    // The model is handed to the page as its "model" property, and a null root counts as failure.
    // Callers then report scene.errorString().
    bool open() { return scene.load(pageQml, {{"model", QVariant::fromValue(&model)}}) != nullptr; }
    QQuickItem *find(const QString &name) const { return scene.findInWindow(name); }
    QQuickItem *find(const char *name) const { return find(QLatin1String(name)); }
    bool shown(const QString &name) const { return scene.isShownInWindow(name); }
    bool shown(const char *name) const { return shown(QLatin1String(name)); }
    void click(QQuickItem *item) { scene.clickItem(item); }
    void click(const QString &name) { click(find(name)); }
    void click(const char *name) { click(find(name)); }
    QString text(const QString &name) const { return find(name)->property("text").toString(); }
    // Reads the text of a named visual part inside a given item rather than a window-wide name. It
    // is used for the error line's "errorText" part.
    QString text(QQuickItem *within, const char *part) const {
        return findVisual(within, QLatin1String(part))->property("text").toString();
    }
    QQuickItem *field(const char *name) const { return find(name); }
    QQuickItem *input(const char *fieldName) const {
        return findVisual(field(fieldName), QStringLiteral("input"));
    }
    // The line under a field, or a null string when the field shows none.
    QString helper(const char *fieldName) const {
        QQuickItem *line = findVisual(field(fieldName), QStringLiteral("helper"));
        return line->isVisible() ? line->property("text").toString() : QString();
    }
    // Only a validation value of 1 counts as an error; any other value reads as not in error.
    bool inError(const char *fieldName) const {
        return field(fieldName)->property("validation").toInt() == 1;
    }
    // Sheets and alerts are popups: their items, not the popups, are in the window.
    bool sheetOpen() const { return shown(Kit::sheetTitle); }
    bool alertOpen() const { return shown(Kit::alertTitle); }
    // The inner input is focused first so the platform paste shortcut reaches it. The system
    // clipboard is overwritten as a side effect.
    void paste(const char *fieldName, const QString &text) {
        QQuickItem *box = input(fieldName);
        box->forceActiveFocus();
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(scene.window(), QKeySequence::Paste);
    }
    // Keystrokes go to whatever has focus and are added to any existing text. For example, typing
    // "1" into a base price field holding "35000" gives "350001".
    void typeInto(const char *fieldName, const QString &text) {
        input(fieldName)->forceActiveFocus();
        scene.type(text);
    }
    // Counts rows directly in the table, bypassing the model, so a test can tell a real write from
    // a change that only shows on screen.
    qint64 stored() const {
        return db.scalar(QStringLiteral("SELECT count(*) FROM session_configs"));
    }
};

} // namespace

// The Packages page on screen: the table, the add/edit sheet with its checks, hints and save
// failures, and the delete alert, driven through the window.
class TestAdminPackagesView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init before and cleanup after every test function, including every data row, so
    // each test gets a new guard.
    void init() { m_warnings = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_warnings); }

    // Rows are seeded in the order 900, 300, 450 seconds, so the expected short, mid, long order
    // can only come from sorting by duration.
    void tableListsPackagesInDurationOrder() {
        PackagesPage p;
        p.add(QStringLiteral("long"), QStringLiteral("Sesi panjang"), 900, 75000, 15000);
        p.add(QStringLiteral("short"), QStringLiteral("5 menit"), 300, 35000, 10000);
        p.add(QStringLiteral("mid"), QStringLiteral("Sesi 7,5 menit"), 450, 50000, 0);
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QTRY_VERIFY(p.shown(Names::packagesCard));
        QVERIFY(!p.shown(Names::packagesEmptyState));
        QVERIFY(!p.shown(Names::packagesError));
        QCOMPARE(p.text(Kit::adminPageTitle), QStringLiteral("Packages"));
        QCOMPARE(p.text(Kit::adminPageSubtitle),
                 QStringLiteral("Session length and prices customers choose from."));
        QCOMPARE(p.text(Names::newPackageButton), QStringLiteral("New package"));
        QCOMPARE(p.find(Names::newPackageButton)->property("symbolName").toString(),
                 QStringLiteral("plus"));
        const QStringList order{"short", "mid", "long"};
        QList<QQuickItem *> labels;
        for (const QString &packageId : order) {
            labels << p.find(id(Names::packageLabelPrefix, packageId));
            // Fails with the package id as the message if that row's label cell was not found.
            QVERIFY2(labels.last(), qPrintable(packageId));
        }
        // QTRY_VERIFY retries until layout settles, because positions can still change after the
        // cells first appear.
        QTRY_VERIFY(QuickScene::stacksTopToBottom(labels));
        // 450 s is shown as 7 min 30 s. Prices use a dot as the thousands separator, and zero is
        // still shown as "Rp 0".
        QCOMPARE(p.text(id(Names::packageDurationPrefix, "mid")), QStringLiteral("7 min 30 s"));
        QCOMPARE(p.text(id(Names::packageBasePricePrefix, "long")), QStringLiteral("Rp 75.000"));
        QCOMPARE(p.text(id(Names::packageExtraPricePrefix, "mid")), QStringLiteral("Rp 0"));
        QQuickItem *edit = p.find(id(Names::editPackagePrefix, "short"));
        QCOMPARE(edit->property("symbol").toString(), QStringLiteral("pencil"));
        // Accessible labels on the row buttons include the package label, for example "Edit 5
        // menit".
        QCOMPARE(edit->property("label").toString(), QStringLiteral("Edit 5 menit"));
        QQuickItem *trash = p.find(id(Names::deletePackagePrefix, "short"));
        QCOMPARE(trash->property("symbol").toString(), QStringLiteral("trash"));
        QCOMPARE(trash->property("label").toString(), QStringLiteral("Delete 5 menit"));
        p.scene.grab(QStringLiteral("admin-packages-table.png"));
    }

    // A new draft starts with a 300 s duration, which is why its hint reads "= 5 min". The label
    // and both prices start empty, so the price fields show no helper line.
    void untouchedNewDraftShowsThreeErrorsNoneOnDuration() {
        PackagesPage p;
        p.add(QStringLiteral("short"), QStringLiteral("5 menit"), 300, 35000, 10000);
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QTRY_VERIFY(p.shown(Names::packagesCard));
        p.click(Names::newPackageButton);
        QTRY_VERIFY(p.sheetOpen());
        QCOMPARE(p.text(Kit::sheetTitle), QStringLiteral("New package"));
        QCOMPARE(p.text(Kit::sheetSubtitle), QStringLiteral("Prices are whole Rupiah."));
        QCOMPARE(p.text(Kit::sheetPrimaryButton), QStringLiteral("Add package"));
        QCOMPARE(p.helper(Names::packageLabelField),
                 QStringLiteral("Shown to customers as the package name."));
        QCOMPARE(p.helper(Names::packageDurationField), QStringLiteral("= 5 min"));
        QCOMPARE(p.helper(Names::packageBasePriceField), QString());
        QCOMPARE(p.helper(Names::packageExtraPriceField), QString());
        QVERIFY(!p.inError(Names::packageLabelField));

        // Submitting the untouched draft must flag the label and both prices but not the duration.
        // No sheet-level error appears and the sheet stays open.
        p.click(Kit::sheetPrimaryButton);
        const QString priceError = QStringLiteral("Enter a price in Rupiah (0 is allowed).");
        QTRY_VERIFY(p.inError(Names::packageLabelField));
        QCOMPARE(p.helper(Names::packageLabelField), QStringLiteral("Label is required."));
        QVERIFY(!p.inError(Names::packageDurationField));
        QCOMPARE(p.helper(Names::packageDurationField), QString());
        QVERIFY(p.inError(Names::packageBasePriceField));
        QCOMPARE(p.helper(Names::packageBasePriceField), priceError);
        QVERIFY(p.inError(Names::packageExtraPriceField));
        QCOMPARE(p.helper(Names::packageExtraPriceField), priceError);
        QVERIFY(!p.shown(Kit::sheetError));
        QVERIFY(p.sheetOpen());
        p.scene.grab(QStringLiteral("admin-packages-form-errors.png"));

        // Correcting one field clears its error at once; the others keep theirs.
        p.typeInto(Names::packageBasePriceField, QStringLiteral("35000"));
        QTRY_VERIFY(!p.inError(Names::packageBasePriceField));
        QVERIFY(p.inError(Names::packageLabelField));
        QVERIFY(p.inError(Names::packageExtraPriceField));
        // The count is still 1, the seeded row, so the failed submit wrote nothing.
        QCOMPARE(p.stored(), 1);
    }

    // Each row gives the field's object name, whether the text is pasted or typed, the raw input,
    // the text that should remain, and the expected hint. For example, "Rp 35.000" keeps 35000 and
    // " 9 0 " keeps 90, which is 1 min 30 s. 100000 s is 1666 min 40 s, since 1666 × 60 = 99960.
    void numberFieldsKeepOnlyAsciiDigits_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("hint");
        const QByteArray duration(Names::packageDurationField);
        const QByteArray base(Names::packageBasePriceField);
        const QByteArray extra(Names::packageExtraPriceField);
        QTest::newRow("pasted formatted amount")
            << base << true << QStringLiteral("Rp 35.000") << QStringLiteral("35000")
            << QStringLiteral("Rp 35.000");
        QTest::newRow("pasted extra price with a sign")
            << extra << true << QStringLiteral("-15.000") << QStringLiteral("15000")
            << QStringLiteral("Rp 15.000 per copy");
        QTest::newRow("typed letters between digits")
            << base << false << QStringLiteral("1a2b") << QStringLiteral("12")
            << QStringLiteral("Rp 12");
        // Only the ASCII 5 survives. The other characters are digits outside ASCII and are
        // dropped.
        QTest::newRow("pasted non-ASCII digits") << base << true << QStringLiteral("٣٥5")
                                                 << QStringLiteral("5") << QStringLiteral("Rp 5");
        QTest::newRow("long duration")
            << duration << true << QStringLiteral("100000") << QStringLiteral("100000")
            << QStringLiteral("= 1666 min 40 s");
        QTest::newRow("zero duration") << duration << false << QStringLiteral("0")
                                       << QStringLiteral("0") << QStringLiteral("= 0 s");
        QTest::newRow("duration with spaces")
            << duration << true << QStringLiteral(" 9 0 ") << QStringLiteral("90")
            << QStringLiteral("= 1 min 30 s");
    }

    void numberFieldsKeepOnlyAsciiDigits() {
        QFETCH(QByteArray, field);
        QFETCH(bool, pasted);
        QFETCH(QString, entered);
        QFETCH(QString, kept);
        QFETCH(QString, hint);
        PackagesPage p;
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        // With no rows the empty state is shown, so the sheet is opened from the empty state's own
        // button.
        QTRY_VERIFY(p.shown(Names::packagesEmptyState));
        p.click(Names::emptyNewPackageButton);
        QTRY_VERIFY(p.sheetOpen());
        QQuickItem *input = p.input(field.constData());
        // Besides filtering, the input must ask the input method for digits only.
        QVERIFY(input->property("inputMethodHints").toInt() & Qt::ImhDigitsOnly);
        // The duration starts at "300": clear it first.
        input->forceActiveFocus();
        // Select-all then Backspace empties the field, because typing adds to existing text and
        // the duration would otherwise start as "300".
        QTest::keySequence(p.scene.window(), QKeySequence::SelectAll);
        QTest::keyClick(p.scene.window(), Qt::Key_Backspace);
        if (pasted)
            p.paste(field.constData(), entered);
        else
            p.typeInto(field.constData(), entered);
        // Retried because the filtered text may settle only after the key or paste events are
        // processed.
        QTRY_COMPARE(input->property("text").toString(), kept);
        QCOMPARE(p.field(field.constData())->property("text").toString(), kept);
        QCOMPARE(p.helper(field.constData()), hint);
        // The form on the view model must hold the same filtered string as the screen. The getter
        // is picked by comparing the row's field name.
        PackageForm *form = p.model.form();
        const QString held = field == Names::packageDurationField    ? form->durationSeconds()
                             : field == Names::packageBasePriceField ? form->basePrice()
                                                                     : form->extraPhotoPrice();
        QCOMPARE(held, kept);
    }

    // The label input is not digits-only. Pasted text, including leading and trailing spaces,
    // reaches the form unchanged.
    void labelFieldTakesTextAsTyped() {
        PackagesPage p;
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QTRY_VERIFY(p.shown(Names::packagesEmptyState));
        p.click(Names::emptyNewPackageButton);
        QTRY_VERIFY(p.sheetOpen());
        QVERIFY(!(p.input(Names::packageLabelField)->property("inputMethodHints").toInt() &
                  Qt::ImhDigitsOnly));
        p.paste(Names::packageLabelField, QStringLiteral(" Sesi 10 "));
        QTRY_COMPARE(p.model.form()->label(), QStringLiteral(" Sesi 10 "));
    }

    // Only the label and prices are typed. The stored duration of 300 comes from the new draft's
    // default.
    void validNewPackageIsStoredAndTheSheetCloses() {
        PackagesPage p;
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QTRY_VERIFY(p.shown(Names::packagesEmptyState));
        p.click(Names::emptyNewPackageButton);
        QTRY_VERIFY(p.sheetOpen());
        p.typeInto(Names::packageLabelField, QStringLiteral("Mini"));
        p.typeInto(Names::packageBasePriceField, QStringLiteral("20000"));
        p.typeInto(Names::packageExtraPriceField, QStringLiteral("5000"));
        p.click(Kit::sheetPrimaryButton);
        // find returning null means the sheet's title item has left the window, so the sheet has
        // closed.
        QTRY_VERIFY(!p.find(Kit::sheetTitle));
        QTRY_VERIFY(p.shown(Names::packagesCard));
        QVERIFY(!p.shown(Names::packagesEmptyState));
        QCOMPARE(p.stored(), 1);
        // With exactly one row stored, front() is the new package. Its generated id is then used
        // to locate its table cell.
        const SessionConfigRecord mini = p.model.packages().front();
        QCOMPARE(mini.label, QStringLiteral("Mini"));
        QCOMPARE(mini.durationSeconds, 300);
        QCOMPARE(p.text(id(Names::packageLabelPrefix, mini.id)), QStringLiteral("Mini"));
    }

    // The fields are prefilled from the stored row, and the extra price hint is built from 10000.
    // Typing "1" after "35000" saves 350001. The row is still found under "short" and the count
    // stays 1, so the edit updated the row instead of inserting a new one.
    void editingKeepsTheIdAndShowsItsTitles() {
        PackagesPage p;
        p.add(QStringLiteral("short"), QStringLiteral("5 menit"), 300, 35000, 10000);
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QTRY_VERIFY(p.shown(Names::packagesCard));
        p.click(id(Names::editPackagePrefix, "short"));
        QTRY_VERIFY(p.sheetOpen());
        QCOMPARE(p.text(Kit::sheetTitle), QStringLiteral("Edit package"));
        QCOMPARE(p.text(Kit::sheetPrimaryButton), QStringLiteral("Save changes"));
        QCOMPARE(p.field(Names::packageLabelField)->property("text").toString(),
                 QStringLiteral("5 menit"));
        QCOMPARE(p.field(Names::packageBasePriceField)->property("text").toString(),
                 QStringLiteral("35000"));
        QCOMPARE(p.helper(Names::packageExtraPriceField), QStringLiteral("Rp 10.000 per copy"));
        p.typeInto(Names::packageBasePriceField, QStringLiteral("1"));
        p.click(Kit::sheetPrimaryButton);
        QTRY_VERIFY(!p.find(Kit::sheetTitle));
        QTRY_COMPARE(p.text(id(Names::packageBasePricePrefix, "short")),
                     QStringLiteral("Rp 350.001"));
        QCOMPARE(p.stored(), 1);
    }

    void secondFailedSaveShowsOneErrorLine() {
        PackagesPage p;
        p.add(QStringLiteral("short"), QStringLiteral("5 menit"), 300, 35000, 10000);
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QTRY_VERIFY(p.shown(Names::packagesCard));
        // The triggers are installed after the page has loaded, so the first read succeeds and
        // only saves fail.
        p.db.exec(refuseWrites);
        p.click(id(Names::editPackagePrefix, "short"));
        QTRY_VERIFY(p.sheetOpen());
        PackageForm *form = p.model.form();
        const QString message = QStringLiteral("Couldn't save the package. Try again.");
        // Each round waits until the form stops saving before clicking again, so the second click
        // starts a new save rather than landing during the first.
        for (int attempt = 0; attempt < 2; ++attempt) {
            p.click(Kit::sheetPrimaryButton);
            QTRY_VERIFY(p.shown(Kit::sheetError));
            QTRY_VERIFY(!form->isSaving());
        }
        QVERIFY(p.sheetOpen());
        int lines = 0;
        // Breadth-first walk of every item under the window's content item, counting visible items
        // named "errorText". It checks that two failures leave one line, not two stacked lines.
        QList<QQuickItem *> pending{p.scene.window()->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            if (item->objectName() == QLatin1String("errorText") && item->isVisible()) {
                ++lines;
                QCOMPARE(item->property("text").toString(), message);
            }
            pending.append(item->childItems());
        }
        QCOMPARE(lines, 1);
        // A save failure shows only inside the sheet. The page-level error line stays hidden, and
        // the label the user saw is kept.
        QVERIFY(!p.shown(Names::packagesError));
        QCOMPARE(p.field(Names::packageLabelField)->property("text").toString(),
                 QStringLiteral("5 menit"));
    }

    // The alert message puts the label in curly quotes. After confirming, the alert closes, the
    // table gives way to the empty state, and no rows remain.
    void deletingTheLastPackageShowsTheEmptyState() {
        PackagesPage p;
        p.add(QStringLiteral("short"), QStringLiteral("5 menit"), 300, 35000, 10000);
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QTRY_VERIFY(p.shown(Names::packagesCard));
        p.click(id(Names::deletePackagePrefix, "short"));
        QTRY_VERIFY(p.alertOpen());
        QCOMPARE(p.text(Kit::alertTitle), QStringLiteral("Delete package?"));
        QCOMPARE(p.text(Kit::alertMessage),
                 QStringLiteral("\u201C5 menit\u201D will no longer be offered. Past sessions "
                                "keep its name. This can't be undone."));
        p.scene.grab(QStringLiteral("admin-packages-delete-alert.png"));
        p.click(Names::confirmDeletePackageButton);
        QTRY_VERIFY(p.shown(Names::packagesEmptyState));
        QVERIFY(!p.shown(Names::packagesCard));
        QVERIFY(!p.find(Kit::alertTitle));
        QCOMPARE(p.stored(), 0);
        QCOMPARE(p.text(Kit::emptyStateTitle), QStringLiteral("No packages yet"));
        QCOMPARE(p.text(Kit::emptyStateMessage),
                 QStringLiteral("Customers can't start a session until there is at least one "
                                "package."));
        QCOMPARE(p.find(Kit::emptyStateSymbol)->property("name").toString(),
                 QStringLiteral("shippingbox"));
        p.scene.grab(QStringLiteral("admin-packages-empty.png"));
    }

    // Two ways to dismiss the delete alert without confirming: the Cancel button and the Escape
    // key.
    void closingTheAlertAnyWayKeepsThePackage_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape key") << true;
    }

    void closingTheAlertAnyWayKeepsThePackage() {
        QFETCH(bool, escape);
        PackagesPage p;
        p.add(QStringLiteral("short"), QStringLiteral("5 menit"), 300, 35000, 10000);
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QTRY_VERIFY(p.shown(Names::packagesCard));
        p.click(id(Names::deletePackagePrefix, "short"));
        QTRY_VERIFY(p.alertOpen());
        if (escape)
            QTest::keyClick(p.scene.window(), Qt::Key_Escape);
        else
            p.click(Names::cancelDeletePackageButton);
        QTRY_VERIFY(!p.find(Kit::alertTitle));
        // Dismissing must also clear the model's confirm-delete state, not only hide the alert.
        QVERIFY(!p.model.isConfirmingDelete());
        // A short wait before counting gives a deletion triggered late by the dismissal a chance
        // to reach the database.
        QTest::qWait(50);
        QCOMPARE(p.stored(), 1);
        QVERIFY(p.shown(Names::packagesCard));
    }

    // Renaming the table makes the first read fail. The page then shows both the error line and
    // the empty state.
    void aFailedFirstLoadShowsTheLineAboveTheEmptyState() {
        PackagesPage p;
        p.db.exec(QStringLiteral("ALTER TABLE session_configs RENAME TO hidden"));
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QTRY_VERIFY(p.shown(Names::packagesEmptyState));
        QVERIFY(p.shown(Names::packagesError));
        QCOMPARE(p.text(p.find(Names::packagesError), "errorText"),
                 QStringLiteral("Couldn't read the packages."));
        // Top-left corners mapped into scene coordinates must put the error line above the empty
        // state.
        QVERIFY(p.find(Names::packagesError)->mapToScene(QPointF(0, 0)).y() <
                p.find(Names::packagesEmptyState)->mapToScene(QPointF(0, 0)).y());
    }

    // A label containing markup must appear literally: the cell and the alert message use
    // PlainText format, and the edit input receives the raw string.
    void aLabelWithTagsShowsThemLiterally() {
        PackagesPage p;
        const QString label = QStringLiteral("<b>x</b>");
        p.add(QStringLiteral("tagged"), label, 300, 35000, 10000);
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QTRY_VERIFY(p.shown(Names::packagesCard));
        QQuickItem *cell = p.find(id(Names::packageLabelPrefix, "tagged"));
        QCOMPARE(cell->property("text").toString(), label);
        QCOMPARE(cell->property("textFormat").toInt(), int(Qt::PlainText));
        p.click(id(Names::deletePackagePrefix, "tagged"));
        QTRY_VERIFY(p.alertOpen());
        QQuickItem *message = p.find(Kit::alertMessage);
        QVERIFY(message->property("text").toString().contains(label));
        QCOMPARE(message->property("textFormat").toInt(), int(Qt::PlainText));
        p.click(Names::cancelDeletePackageButton);
        QTRY_VERIFY(!p.find(Kit::alertTitle));
        p.click(id(Names::editPackagePrefix, "tagged"));
        QTRY_VERIFY(p.sheetOpen());
        QCOMPARE(p.input(Names::packageLabelField)->property("text").toString(), label);
    }

private:
    // Owned by the test object and replaced by init before every test function.
    std::unique_ptr<QmlWarningGuard> m_warnings;
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestAdminPackagesView)
#include "tst_AdminPackagesView.moc"
