// KILAPO_TEST_NEEDS_WIDGETS: the shell opens on the dashboard, whose chart needs a
// QApplication.
#include "App/AppContainer.h"
#include "DesignSystem/Foundations/AppVersion.h"
#include "DesignSystem/Foundations/SymbolIcon.h"
#include "Features/AdminDashboard/AdminDashboardViewModel.h"
#include "Features/AdminShell/AdminSection.h"
#include "Features/AdminShell/AdminShellViewModel.h"
#include "support/AdminShellScene.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {
namespace Names = ObjectNames::AdminShell;

using AdminShellScene::rowName;

// db is declared before container because the container is built from db.database(); the scene
// loads the shell with that container as its "container" property.
struct ShellScreen {
    TestDatabase db;
    AppContainer container{db.database(), AdminShellScene::environment()};
    QuickScene scene;

    bool open() {
        return scene.load(AdminShellScene::qml, {{"container", QVariant::fromValue(&container)}}) !=
               nullptr;
    }
    // model and page dereference their lookups, so the shell and detail items must already be
    // loaded; dashboardModel and pageTitle instead return null or empty when the item is missing,
    // so tests can poll them.
    AdminShellViewModel *model() const {
        return scene.find(QLatin1String(Names::adminShell))
            ->property("model")
            .value<AdminShellViewModel *>();
    }
    // The item currently hosted by the detail area, read from its "item" property.
    QQuickItem *page() const {
        return scene.find(QLatin1String(Names::adminDetail))
            ->property("item")
            .value<QQuickItem *>();
    }
    AdminDashboardViewModel *dashboardModel() const {
        QQuickItem *page = scene.find(QLatin1String(ObjectNames::AdminDashboard::adminDashboard));
        return page ? page->property("model").value<AdminDashboardViewModel *>() : nullptr;
    }
    QString pageTitle() const {
        QQuickItem *title = scene.find(QLatin1String(Names::adminPageTitle));
        return title ? title->property("text").toString() : QString();
    }
};
} // namespace

class TestAdminShell : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_warnings = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_warnings); }

    // Each section's raw name also serves as the row's test name; title is the page heading and
    // symbol the icon name.
    void sections_data() {
        QTest::addColumn<AdminSection>("section");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("symbol");
        const auto row = [](AdminSection section, const char *raw, const char *title,
                            const char *symbol) {
            QTest::newRow(raw) << section << QString::fromLatin1(raw) << QString::fromLatin1(title)
                               << QString::fromLatin1(symbol);
        };
        row(AdminSection::Dashboard, "dashboard", "Dashboard", "square.grid.2x2");
        row(AdminSection::Sessions, "sessions", "Sessions", "list.bullet.rectangle");
        row(AdminSection::Packages, "packages", "Packages", "shippingbox");
        row(AdminSection::Frames, "frames", "Frames", "rectangle.on.rectangle");
        row(AdminSection::Categories, "categories", "Categories", "tag");
        row(AdminSection::Drive, "drive", "Google Drive", "externaldrive.badge.icloud");
        row(AdminSection::Storage, "storage", "Storage", "internaldrive");
        row(AdminSection::Server, "server", "Server status", "antenna.radiowaves.left.and.right");
        row(AdminSection::Setup, "setup", "Setup", "gearshape");
    }

    void sections() {
        QFETCH(AdminSection, section);
        QFETCH(QString, raw);
        QFETCH(QString, title);
        QFETCH(QString, symbol);
        // Checks the round trip: raw name from section and section back from raw name.
        QCOMPARE(rawValue(section), raw);
        QCOMPARE(adminSectionFromRawValue(raw), std::optional(section));
        // The fetched locals title and symbol hide the free functions of the same names, so :: is
        // needed to reach them.
        QCOMPARE(::title(section), title);
        QCOMPARE(::symbol(section), symbol);
        // Every section's symbol is one of our own icons.
        QVERIFY2(QFile::exists(SymbolIcon::resourcePath(symbol)), qPrintable(symbol));
    }

    // Matching is exact on the raw name: empty text, a capitalised raw name, a display title and
    // an unrelated word all give nullopt.
    void unknownNamesAreNoSection_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("capitalised") << QStringLiteral("Dashboard");
        QTest::newRow("title") << QStringLiteral("Google Drive");
        QTest::newRow("other") << QStringLiteral("printer");
    }

    void unknownNamesAreNoSection() {
        QFETCH(QString, text);
        QCOMPARE(adminSectionFromRawValue(text), std::nullopt);
    }

    // Checks the four groups in order, then that flattening them gives allAdminSections in the
    // same order, so each section appears exactly once.
    void groupsHoldEverySectionOnceInOrder() {
        const std::vector<AdminSectionGroup> expected{
            {QStringLiteral("Overview"), {AdminSection::Dashboard, AdminSection::Sessions}},
            {QStringLiteral("Booth"),
             {AdminSection::Packages, AdminSection::Frames, AdminSection::Categories}},
            {QStringLiteral("Files"), {AdminSection::Drive, AdminSection::Storage}},
            {QStringLiteral("System"), {AdminSection::Server, AdminSection::Setup}},
        };
        QCOMPARE(adminSectionGroups(), expected);
        std::vector<AdminSection> flattened;
        for (const auto &group : adminSectionGroups())
            flattened.insert(flattened.end(), group.sections.begin(), group.sections.end());
        QCOMPARE(flattened, allAdminSections());
    }

    void sidebarShowsNineRowsUnderFourHeadings() {
        ShellScreen s;
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        // Headings and rows from top to bottom, each below the last.
        QStringList expected;
        // Builds the expected names top to bottom: each heading is the heading prefix plus its
        // text, followed by that group's row names.
        for (const auto &group : adminSectionGroups()) {
            expected << QLatin1String(Names::sidebarHeadingPrefix) + group.heading;
            for (AdminSection section : group.sections)
                expected << rowName(section);
        }
        QList<QQuickItem *> items;
        for (const QString &name : expected) {
            items << s.scene.find(name);
            QVERIFY2(items.last(), qPrintable(name));
            QTRY_VERIFY2(s.scene.isShown(name), qPrintable(name));
        }
        // Polled because positions can settle after the items are first shown.
        QTRY_VERIFY(QuickScene::stacksTopToBottom(items));
        // Repeater rows have no QObject parent: count them in the visual tree.
        int rows = 0;
        // Walks the visual tree breadth first and counts items whose names start with the row
        // prefix; 2+3+2+2 groups give 9.
        QList<QQuickItem *> pending{s.scene.window()->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            rows += item->objectName().startsWith(QLatin1String(Names::sidebarRowPrefix)) ? 1 : 0;
            pending.append(item->childItems());
        }
        QCOMPARE(rows, 9);
        // The version label is "Kilapo " followed by AppVersion::full().
        QCOMPARE(s.scene.find(QLatin1String(Names::adminVersion))->property("text").toString(),
                 QStringLiteral("Kilapo ") + AppVersion::full());
        s.scene.grab(QStringLiteral("admin-shell-dashboard.png"));
    }

    // One data row per section, named by its raw value.
    void eachRowShowsItsPage_data() {
        QTest::addColumn<AdminSection>("section");
        for (AdminSection section : allAdminSections())
            QTest::newRow(qPrintable(rawValue(section))) << section;
    }

    void eachRowShowsItsPage() {
        QFETCH(AdminSection, section);
        ShellScreen s;
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        // The shell opens with Dashboard selected.
        QCOMPARE(s.model()->selection(), std::optional(AdminSection::Dashboard));
        s.scene.click(rowName(section));
        // The selection changes as soon as the click returns; only the page title is polled.
        QCOMPARE(s.model()->selection(), std::optional(section));
        QTRY_COMPARE(s.pageTitle(), title(section));
        QVERIFY(s.scene.find(rowName(section))->property("selected").toBool());
        for (AdminSection other : allAdminSections()) {
            if (other != section)
                QVERIFY(!s.scene.find(rowName(other))->property("selected").toBool());
        }
        // Sessions, Drive and Storage each have their own named root item, which must also be
        // shown.
        if (section == AdminSection::Sessions)
            QTRY_VERIFY(s.scene.isShown(QLatin1String(ObjectNames::AdminSessions::adminSessions)));
        if (section == AdminSection::Drive)
            QTRY_VERIFY(s.scene.isShown(QLatin1String(ObjectNames::AdminDrive::adminDrive)));
        if (section == AdminSection::Storage)
            QTRY_VERIFY(s.scene.isShown(QLatin1String(ObjectNames::AdminStorage::adminStorage)));
    }

    // Leaving a page destroys both the page and its model. Returning builds a fresh model, so the
    // Month choice made earlier is not kept.
    void aSwitchDropsThePageAndAReturnBuildsANewModel() {
        ShellScreen s;
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        // QPointer becomes null when its object is deleted, which lets the test poll for
        // destruction.
        QPointer<QQuickItem> firstPage = s.page();
        QPointer<AdminDashboardViewModel> firstModel = s.dashboardModel();
        QVERIFY(firstPage);
        QVERIFY(firstModel);
        // Waits for loading to finish before changing the period.
        QTRY_VERIFY(firstModel->isLoaded());
        firstModel->selectPeriod(AdminDashboardViewModel::Period::Month);
        s.scene.click(rowName(AdminSection::Storage));
        QTRY_VERIFY(!firstPage); // gone, not hidden
        QTRY_VERIFY(!firstModel);
        s.scene.click(rowName(AdminSection::Dashboard));
        QTRY_COMPARE(s.pageTitle(), QStringLiteral("Dashboard"));
        AdminDashboardViewModel *second = s.dashboardModel();
        QVERIFY(second);
        // Week, not Month, shows the dashboard model is new rather than reused.
        QCOMPARE(second->period(), ReportPeriod::week);
        QTRY_VERIFY(second->isLoaded());
    }

    // Clicking the dashboard's view-all button both selects Sessions and highlights its row.
    void viewAllSelectsSessions() {
        ShellScreen s;
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        namespace Dashboard = ObjectNames::AdminDashboard;
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Dashboard::viewAllButton)));
        s.scene.click(QLatin1String(Dashboard::viewAllButton));
        QCOMPARE(s.model()->selection(), std::optional(AdminSection::Sessions));
        QTRY_COMPARE(s.pageTitle(), QStringLiteral("Sessions"));
        QVERIFY(s.scene.find(rowName(AdminSection::Sessions))->property("selected").toBool());
    }

    void aClearedSelectionShowsTheDashboardWithNoRowHighlighted() {
        ShellScreen s;
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.scene.click(rowName(AdminSection::Setup));
        // Clearing the selection while Setup is shown falls back to the dashboard page and leaves
        // every row unselected.
        s.model()->clearSelection();
        QTRY_COMPARE(s.pageTitle(), QStringLiteral("Dashboard"));
        for (AdminSection section : allAdminSections())
            QVERIFY(!s.scene.find(rowName(section))->property("selected").toBool());
    }

    void exitAdminAsksToLeaveAtOnce() {
        ShellScreen s;
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        // The spy is attached before the click, and the count is read at once, so exit must be
        // emitted during the click itself.
        QSignalSpy exits(s.scene.find(QLatin1String(Names::adminShell)), SIGNAL(exit()));
        s.scene.click(QLatin1String(ObjectNames::App::exitAdminButton));
        QCOMPARE(exits.count(), 1);
    }

private:
    std::unique_ptr<QmlWarningGuard> m_warnings;
};

QTEST_MAIN(TestAdminShell)
#include "tst_AdminShell.moc"
