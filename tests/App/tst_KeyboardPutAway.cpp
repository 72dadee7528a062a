// KILAPO_TEST_RUN_SERIAL: types on the on-screen keyboard's keys.
// Runs offscreen: the keyboard serves the active window, which no other test window can take.
// KILAPO_TEST_NEEDS_WIDGETS: the admin shell opens on the dashboard, whose chart needs a
// QApplication.
#include "App/AppContainer.h"
#include "Features/AdminCategories/AdminCategoriesViewModel.h"
#include "Features/AdminGuard/AdminGuardViewModel.h"
#include "Features/AdminPackages/AdminPackagesViewModel.h"
#include "Features/AdminSetup/AdminSetupViewModel.h"
#include "Platform/FakeWebAuthenticationSession.h"
#include "Repositories/CategoryRepository.h"
#include "Repositories/SessionConfigRepository.h"
#include "support/AdminAuthFixture.h"
#include "support/AdminFramesFixture.h"
#include "support/AdminShellScene.h"
#include "support/BoothWindow.h"
#include "support/FakeGoogleOAuth.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/SecretServicePrecondition.h"
#include "support/TestDatabase.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

// The booth turns the on-screen keyboard on before its application object exists.
void useOnScreenKeyboard() {
    qputenv("QT_IM_MODULE", "qtvirtualkeyboard");
}
Q_CONSTRUCTOR_FUNCTION(useOnScreenKeyboard)

constexpr int busyMachine = BoothWindow::busyMachine;

const QString password = QStringLiteral("Kilapo-Admin-2024!");

// The inner input of a field on screen.
QQuickItem *inputOf(const BoothWindow &window, const char *field) {
    if (!window.waitShown(QLatin1String(field)))
        return nullptr;
    QQuickItem *item = window.shown(QLatin1String(field));
    return item ? qobject_cast<QQuickItem *>(item->property("input").value<QObject *>()) : nullptr;
}

// Where a tap lands while staff type in the sessions search field.
enum class Tap { onThePage, onASidebarRow, inTheField };

// A sheet or cover over the admin shell, with a field typed in.
enum class Layer { newCategory, newPackage, designer, setupCover };

QString shotName(Layer layer) {
    switch (layer) {
    case Layer::newCategory:
        return QStringLiteral("new-category");
    case Layer::newPackage:
        return QStringLiteral("new-package");
    case Layer::designer:
        return QStringLiteral("designer");
    case Layer::setupCover:
        return QStringLiteral("setup-cover");
    }
    return {};
}

// What the tap outside the field does besides putting the keyboard away.
enum class Effect { nothing, closes, zoomsIn, reveals };

// Where a tap lands while staff type their password on the unlock card.
enum class CardTap { inTheBox, onTheTitle, onTheEye, onTheCardBeside };

// A child of `field` by objectName, on screen or not.
QQuickItem *partOf(QQuickItem *field, const char *name) {
    QQuickItem *found = nullptr;
    BoothWindow::visit(field, [&](QQuickItem *item) {
        if (!found && item->objectName() == QLatin1String(name))
            found = item;
    });
    return found;
}

WebAuthenticationSession::Result refuseSignIn(const QUrl &, const QUrl &) {
    return tl::unexpected(WebAuthenticationSession::Error{});
}

// Types on a hardware keyboard: key events to the window, for whatever has the focus.
void typeOnKeys(const BoothWindow &window, const QString &text) {
    for (const QChar c : text)
        QTest::keyClick(window.window(), c.toLatin1());
}

// A machine busy with other work: the window's thread is held 150 ms at a time, over and over,
// so that a frame, a queued call or an animation step comes only that much later.
class BusyMachine {
public:
    BusyMachine() {
        QObject::connect(&m_timer, &QTimer::timeout, [] { QThread::msleep(150); });
        m_timer.start(40);
    }

private:
    QTimer m_timer;
};

// The whole booth at 1366x1024 from its standby screen: the real root view over a container
// whose admin password is stored.
struct StandbyBooth {
    AdminAuthFixture auth;
    std::unique_ptr<AppContainer> container;
    std::unique_ptr<BoothWindow> window;

    bool open() {
        if (!auth.storeQuickRecord(password))
            return false;
        auth.db.exec(QStringLiteral("INSERT INTO settings VALUES ('setup_completed', '1')"));
        AppEnvironment environment = AdminShellScene::environment();
        environment.keychain = auth.keychain;
        container = std::make_unique<AppContainer>(auth.db.database(), std::move(environment));
        window = std::make_unique<BoothWindow>(container.get(), nullptr);
        if (!window->open())
            return false;
        window->window()->setWindowState(Qt::WindowNoState);
        window->window()->resize(1366, 1024);
        return QTest::qWaitFor([this] { return window->window()->size() == QSize(1366, 1024); },
                               busyMachine) &&
               window->waitShown(QLatin1String(ObjectNames::SessionFlow::standbyView));
    }
};

} // namespace

// Staff put the on-screen keyboard away by touch alone: a hide key on every page of it, or a
// tap outside the field. A sheet or card that opens ready to type calls the keyboard up at
// once, without a second tap on its field.
class TestKeyboardPutAway : public QObject {
    Q_OBJECT

    // Taps the field and waits for the keyboard.
    static void tapField(BoothWindow &window, const char *field) {
        QQuickItem *input = inputOf(window, field);
        QVERIFY2(input, field);
        QVERIFY(BoothWindow::waitAtRest(input));
        window.tapAt(BoothWindow::visibleRect(input).center());
        QTRY_VERIFY_WITH_TIMEOUT(input->hasActiveFocus(), busyMachine);
        QTRY_VERIFY_WITH_TIMEOUT(window.keyboardShown(), busyMachine);
    }

private Q_SLOTS:
    void initTestCase() {
        QCOMPARE(qgetenv("QT_IM_MODULE"), QByteArray("qtvirtualkeyboard"));
        KILAPO_REQUIRE_SECRET_SERVICE();
    }

    void init() { m_warnings = std::make_unique<QmlWarningGuard>(); }
    void cleanup() {
        QGuiApplication::inputMethod()->hide();
        QmlWarningGuard::finish(m_warnings);
    }

    // Each opens with its field focused and the keyboard up, no tap on the field needed.
    void aSheetOrCardOpensWithTheKeyboardUp_data() {
        QTest::addColumn<QString>("opening");
        QTest::newRow("unlock card") << QStringLiteral("guard");
        QTest::newRow("new category") << QStringLiteral("category");
        QTest::newRow("new package") << QStringLiteral("package");
    }

    void aSheetOrCardOpensWithTheKeyboardUp() {
        QFETCH(QString, opening);
        TestDatabase db;
        AdminAuthFixture auth;
        QVERIFY(auth.storeQuickRecord(password));
        AdminGuardViewModel guard(&auth.auth);
        CategoryRepository categories{db.pool()};
        AdminCategoriesViewModel categoryPage{&categories};
        SessionConfigRepository packages{db.pool()};
        AdminPackagesViewModel packagePage{&packages};
        BoothWindow window{nullptr, nullptr};
        QVERIFY(window.open());
        const char *field = nullptr;
        if (opening == QLatin1String("guard")) {
            QVERIFY(window.host("import Kilapo.Features.AdminGuard\nAdminGuardOverlay {}",
                                {{"model", QVariant::fromValue(&guard)}}));
            field = ObjectNames::AdminGuard::guardPasswordField;
        } else if (opening == QLatin1String("category")) {
            QVERIFY(window.host("import Kilapo.Features.AdminCategories\nAdminCategoriesView {}",
                                {{"model", QVariant::fromValue(&categoryPage)}}));
            QVERIFY(window.tap(QLatin1String(ObjectNames::AdminCategories::newCategoryButton)));
            field = ObjectNames::AdminCategories::categoryNameField;
        } else {
            QVERIFY(window.host("import Kilapo.Features.AdminPackages\nAdminPackagesView {}",
                                {{"model", QVariant::fromValue(&packagePage)}}));
            QVERIFY(window.tap(QLatin1String(ObjectNames::AdminPackages::newPackageButton)));
            field = ObjectNames::AdminPackages::packageLabelField;
        }
        QQuickItem *input = inputOf(window, field);
        QVERIFY2(input, field);
        QTRY_VERIFY_WITH_TIMEOUT(input->hasActiveFocus(), busyMachine);
        QTRY_VERIFY_WITH_TIMEOUT(window.keyboardShown(), busyMachine);
        QVERIFY(QGuiApplication::inputMethod()->isVisible());
        // And the keys type into it at once.
        QVERIFY(window.type(QStringLiteral("ab")));
        QTRY_COMPARE_WITH_TIMEOUT(input->property("text").toString() +
                                      input->property("preeditText").toString(),
                                  QStringLiteral("ab"), busyMachine);
        window.shot(QStringLiteral("keyboard-at-once-%1.png").arg(opening));
    }

    // However a card or sheet is opened, by touch on the real standby or in the admin shell,
    // and however slow the machine, its field has the keys from the moment it opens: staff
    // type on a hardware keyboard, or see the on-screen one up, with no tap on the field.
    void anOpeningTakesKeysAtOnce_data() {
        QTest::addColumn<QString>("opening");
        QTest::addColumn<bool>("busy");
        QTest::newRow("Admin on standby") << QStringLiteral("admin") << false;
        QTest::newRow("Admin on standby, busy machine") << QStringLiteral("admin") << true;
        QTest::newRow("New category") << QStringLiteral("category") << false;
        QTest::newRow("New category, busy machine") << QStringLiteral("category") << true;
    }

    void anOpeningTakesKeysAtOnce() {
        QFETCH(QString, opening);
        QFETCH(bool, busy);
        StandbyBooth booth;
        QVERIFY(booth.open());
        BoothWindow &window = *booth.window;
        const char *field = ObjectNames::AdminGuard::guardPasswordField;
        QString typed = QStringLiteral("kilapo");
        if (opening == QLatin1String("category")) {
            QVERIFY(window.tap(QLatin1String(ObjectNames::App::adminButton)));
            tapField(window, field);
            typeOnKeys(window, password);
            QTest::keyClick(window.window(), Qt::Key_Return);
            QVERIFY(window.tap(AdminShellScene::rowName(AdminSection::Categories)));
            QVERIFY(
                window.waitShown(QLatin1String(ObjectNames::AdminCategories::newCategoryButton)));
            QGuiApplication::inputMethod()->hide();
            QTRY_VERIFY_WITH_TIMEOUT(!window.keyboardShown(), busyMachine);
            field = ObjectNames::AdminCategories::categoryNameField;
            typed = QStringLiteral("Birthday");
        }
        std::optional<BusyMachine> machine;
        if (busy)
            machine.emplace();
        QSignalSpy keyboardMoves(QGuiApplication::inputMethod(), &QInputMethod::visibleChanged);
        QVERIFY(window.tap(QLatin1String(opening == QLatin1String("admin")
                                             ? ObjectNames::App::adminButton
                                             : ObjectNames::AdminCategories::newCategoryButton)));
        // Keys on a hardware keyboard, the moment the tap is done.
        typeOnKeys(window, typed);
        QPointer<QQuickItem> input = inputOf(window, field);
        QVERIFY2(input, field);
        const auto shownText = [&] {
            return input ? input->property("text").toString() : QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(shownText(), typed, busyMachine);
        QTRY_VERIFY_WITH_TIMEOUT(window.keyboardShown(), busyMachine);
        QVERIFY(input->hasActiveFocus());
        // And it stays so once the card or sheet has settled; the keyboard rose once.
        machine.reset();
        QTest::qWait(500);
        QVERIFY(input->hasActiveFocus());
        QVERIFY(window.keyboardShown());
        QCOMPARE(keyboardMoves.count(), 1);
        if (!busy)
            window.shot(QStringLiteral("opened-from-standby-%1.png").arg(opening));
    }

    // The hide key on the letter page and on the symbol page.
    void theHideKeyPutsTheKeyboardAway_data() {
        QTest::addColumn<bool>("symbols");
        QTest::newRow("letters") << false;
        QTest::newRow("symbols") << true;
    }

    void theHideKeyPutsTheKeyboardAway() {
        QFETCH(bool, symbols);
        TestDatabase db;
        CategoryRepository repository{db.pool()};
        AdminCategoriesViewModel model{&repository};
        BoothWindow window{nullptr, nullptr};
        QVERIFY(window.open());
        QVERIFY(window.host("import Kilapo.Features.AdminCategories\nAdminCategoriesView {}",
                            {{"model", QVariant::fromValue(&model)}}));
        QVERIFY(window.tap(QLatin1String(ObjectNames::AdminCategories::newCategoryButton)));
        tapField(window, ObjectNames::AdminCategories::categoryNameField);
        if (symbols) {
            QVERIFY(window.tapKey(Qt::Key_Context1));
            QTRY_VERIFY_WITH_TIMEOUT(window.texts(window.keyboard()).contains(QStringLiteral("@")),
                                     busyMachine);
        } else {
            QVERIFY(window.texts(window.keyboard()).contains(QStringLiteral("q")));
        }
        QVERIFY(window.waitShown(QLatin1String(ObjectNames::App::hideKeyboardKey)));
        window.shot(symbols ? QStringLiteral("keyboard-symbols-hide-key.png")
                            : QStringLiteral("keyboard-letters-hide-key.png"));
        QVERIFY(window.tap(QLatin1String(ObjectNames::App::hideKeyboardKey)));
        QTRY_VERIFY_WITH_TIMEOUT(!window.keyboardShown(), busyMachine);
        QVERIFY(!QGuiApplication::inputMethod()->isVisible());
        window.shot(symbols ? QStringLiteral("keyboard-hidden-by-symbols-key.png")
                            : QStringLiteral("keyboard-hidden-by-letters-key.png"));
    }

    void aTapOutsideTheFieldPutsTheKeyboardAway_data() {
        QTest::addColumn<Tap>("tap");
        QTest::newRow("on the page") << Tap::onThePage;
        QTest::newRow("on a sidebar row") << Tap::onASidebarRow;
        QTest::newRow("in the field") << Tap::inTheField;
    }

    void aTapOutsideTheFieldPutsTheKeyboardAway() {
        QFETCH(Tap, tap);
        TestDatabase db;
        AppContainer container{db.database(), AdminShellScene::environment()};
        BoothWindow window{nullptr, nullptr};
        QVERIFY(window.open());
        window.window()->setWindowState(Qt::WindowNoState);
        window.window()->resize(1366, 1024);
        QTRY_COMPARE_WITH_TIMEOUT(window.window()->size(), QSize(1366, 1024), busyMachine);
        QQuickItem *shell =
            window.host(AdminShellScene::qml, {{"container", QVariant::fromValue(&container)}});
        QVERIFY(shell);
        QVERIFY(window.tap(AdminShellScene::rowName(AdminSection::Sessions)));
        tapField(window, ObjectNames::AdminSessions::sessionSearchField);
        QVERIFY(window.type(QStringLiteral("ana")));
        QQuickItem *input = inputOf(window, ObjectNames::AdminSessions::sessionSearchField);
        QVERIFY(input);
        QTRY_COMPARE_WITH_TIMEOUT(input->property("text").toString(), QStringLiteral("ana"),
                                  busyMachine);
        // Up, the keyboard lies over the foot of the sidebar.
        const QString exitName = QLatin1String(ObjectNames::App::exitAdminButton);
        QQuickItem *exit = window.shown(exitName);
        QVERIFY(exit);
        QVERIFY(window.keyboardRect().intersects(BoothWindow::visibleRect(exit)));
        if (tap == Tap::onThePage)
            window.shot(QStringLiteral("keyboard-up-over-sessions.png"));

        switch (tap) {
        case Tap::onThePage:
            QVERIFY(window.tap(QLatin1String(ObjectNames::AdminShell::adminPageTitle)));
            break;
        case Tap::onASidebarRow:
            QVERIFY(window.tap(AdminShellScene::rowName(AdminSection::Setup)));
            break;
        case Tap::inTheField:
            window.tapAt(BoothWindow::visibleRect(input).center());
            break;
        }

        if (tap == Tap::inTheField) {
            // The keyboard stays and still types into the field (where the tap put the
            // cursor).
            QTest::qWait(500);
            QVERIFY(window.keyboardShown());
            QVERIFY(input->hasActiveFocus());
            QVERIFY(window.type(QStringLiteral("k")));
            QTRY_COMPARE_WITH_TIMEOUT(input->property("text").toString().size(), 4, busyMachine);
            QVERIFY(input->property("text").toString().contains(QLatin1Char('k')));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!window.keyboardShown(), busyMachine);
        QVERIFY(!QGuiApplication::inputMethod()->isVisible());
        if (tap == Tap::onASidebarRow) {
            // The same tap also opened the row's page.
            QQuickItem *title =
                window.shown(QLatin1String(ObjectNames::AdminShell::adminPageTitle));
            QVERIFY(title);
            QTRY_COMPARE_WITH_TIMEOUT(title->property("text").toString(), QStringLiteral("Setup"),
                                      busyMachine);
            return;
        }
        QCOMPARE(input->property("text").toString(), QStringLiteral("ana"));
        // The field lets go, so that a tap on it calls the keyboard up again.
        QTRY_VERIFY_WITH_TIMEOUT(!input->hasActiveFocus(), busyMachine);
        window.shot(QStringLiteral("keyboard-away-over-sessions.png"));
        // Nothing of the sidebar is hidden: "Exit admin" takes the next tap.
        exit = window.shown(exitName);
        QVERIFY(exit);
        QQuickItem *reached = window.topmostAt(BoothWindow::visibleRect(exit).center());
        QVERIFY(reached == exit || exit->isAncestorOf(reached));
        QSignalSpy exits(shell, SIGNAL(exit()));
        QVERIFY(window.tap(exitName));
        QTRY_COMPARE_WITH_TIMEOUT(exits.count(), 1, busyMachine);
    }

    // In a sheet, a full-screen cover and the designer as on a page: a tap outside the field
    // puts the keyboard away, and what lies under the finger still gets the whole tap.
    void aTapOutsideTheFieldPutsTheKeyboardAwayInSheetsAndCovers_data() {
        QTest::addColumn<Layer>("layer");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("spot");
        // The field the spot belongs to, where it is part of another field.
        QTest::addColumn<QString>("spotIn");
        QTest::addColumn<Effect>("effect");
        namespace Shell = ObjectNames::AdminShell;
        namespace Designer = ObjectNames::FrameDesigner;
        namespace Wizard = ObjectNames::SetupWizard;
        const QString categoryField =
            QLatin1String(ObjectNames::AdminCategories::categoryNameField);
        const QString packageField = QLatin1String(ObjectNames::AdminPackages::packageLabelField);
        const QString nameField = QLatin1String(Designer::designerNameField);
        const QString passwordField = QLatin1String(Wizard::passwordField);
        QTest::newRow("New category, on its title")
            << Layer::newCategory << categoryField << QString::fromLatin1(Shell::sheetTitle)
            << QString() << Effect::nothing;
        QTest::newRow("New category, on Cancel")
            << Layer::newCategory << categoryField << QString::fromLatin1(Shell::sheetCancelButton)
            << QString() << Effect::closes;
        QTest::newRow("New package, on its subtitle")
            << Layer::newPackage << packageField << QString::fromLatin1(Shell::sheetSubtitle)
            << QString() << Effect::nothing;
        QTest::newRow("New package, on its close button")
            << Layer::newPackage << packageField << QString::fromLatin1(Shell::sheetCloseButton)
            << QString() << Effect::closes;
        QTest::newRow("designer, on its title")
            << Layer::designer << nameField << QString::fromLatin1(Designer::designerTitle)
            << QString() << Effect::nothing;
        QTest::newRow("designer, on zoom in")
            << Layer::designer << nameField << QString::fromLatin1(Designer::zoomInButton)
            << QString() << Effect::zoomsIn;
        QTest::newRow("Setup password cover, on its heading")
            << Layer::setupCover << passwordField << QString::fromLatin1(Wizard::heading)
            << QString() << Effect::nothing;
        QTest::newRow("Setup password cover, on the confirmation's eye")
            << Layer::setupCover << passwordField << QStringLiteral("revealButton")
            << QString::fromLatin1(Wizard::confirmationField) << Effect::reveals;
    }

    void aTapOutsideTheFieldPutsTheKeyboardAwayInSheetsAndCovers() {
        QFETCH(Layer, layer);
        QFETCH(QString, field);
        QFETCH(QString, spot);
        QFETCH(QString, spotIn);
        QFETCH(Effect, effect);
        TestDatabase db;
        CategoryRepository categories{db.pool()};
        AdminCategoriesViewModel categoryPage{&categories};
        SessionConfigRepository packages{db.pool()};
        AdminPackagesViewModel packagePage{&packages};
        AdminFramesFixture frames;
        AdminAuthFixture auth;
        GoogleDriveAuthService drive(
            auth.keychain,
            GoogleDriveAuthService::OAuthClient{std::nullopt, FakeGoogleOAuth::clientSecret});
        FakeWebAuthenticationSession browser{refuseSignIn};
        AdminSetupViewModel setupPage(&auth.auth, SettingsRepository(auth.db.pool()), &drive,
                                      &browser);
        BoothWindow window{nullptr, nullptr};
        QVERIFY(window.open());
        window.window()->setWindowState(Qt::WindowNoState);
        window.window()->resize(1366, 1024);
        QTRY_COMPARE_WITH_TIMEOUT(window.window()->size(), QSize(1366, 1024), busyMachine);
        switch (layer) {
        case Layer::newCategory:
            QVERIFY(window.host("import Kilapo.Features.AdminCategories\nAdminCategoriesView {}",
                                {{"model", QVariant::fromValue(&categoryPage)}}));
            QVERIFY(window.tap(QLatin1String(ObjectNames::AdminCategories::newCategoryButton)));
            break;
        case Layer::newPackage:
            QVERIFY(window.host("import Kilapo.Features.AdminPackages\nAdminPackagesView {}",
                                {{"model", QVariant::fromValue(&packagePage)}}));
            QVERIFY(window.tap(QLatin1String(ObjectNames::AdminPackages::newPackageButton)));
            break;
        case Layer::designer: {
            const QString category = frames.addCategory(QStringLiteral("Birthday"));
            const FrameDetail frame = frames.addFrame(QStringLiteral("Garden"), category);
            QVERIFY(window.host("import Kilapo.Features.AdminFrames\nAdminFramesView {}",
                                {{"model", QVariant::fromValue(&frames.model)}}));
            QTRY_VERIFY(!frames.model.visibleFrames().empty());
            frames.model.edit(frame.record.id);
            break;
        }
        case Layer::setupCover:
            QVERIFY(window.host("import Kilapo.Features.AdminSetup\nAdminSetupView {}",
                                {{"model", QVariant::fromValue(&setupPage)}}));
            QVERIFY(window.tap(QLatin1String(ObjectNames::AdminSetup::changePasswordButton)));
            break;
        }
        const QByteArray fieldName = field.toLatin1();
        tapField(window, fieldName.constData());
        QPointer<QQuickItem> input = inputOf(window, fieldName.constData());
        QVERIFY(input);
        const QString before = input->property("text").toString();
        QVERIFY(window.type(QStringLiteral("ab")));
        QTRY_COMPARE_WITH_TIMEOUT(input->property("text").toString().size(), before.size() + 2,
                                  busyMachine);
        const QString typed = input->property("text").toString();
        QVERIFY(typed.contains(QStringLiteral("ab")));

        QQuickItem *within = spotIn.isEmpty() ? nullptr : window.shown(spotIn);
        QVERIFY(spotIn.isEmpty() || within);
        QVERIFY(window.waitShown(spot, within));
        QQuickItem *target = window.shown(spot, within);
        QVERIFY(BoothWindow::waitAtRest(target));
        const QPointF point = BoothWindow::visibleRect(target).center();
        QVERIFY(!window.keyboardRect().contains(point));
        QVERIFY(!BoothWindow::visibleRect(window.shown(field)).contains(point));
        const auto zoom = [&] {
            QQuickItem *value = window.shown(QLatin1String(ObjectNames::FrameDesigner::zoomValue));
            return value ? value->property("text").toString() : QString();
        };
        const QString zoomBefore = zoom();
        if (effect == Effect::nothing)
            window.shot(QStringLiteral("keyboard-up-in-%1.png").arg(shotName(layer)));
        window.tapAt(point);

        QTRY_VERIFY_WITH_TIMEOUT(!window.keyboardShown(), busyMachine);
        QVERIFY(!QGuiApplication::inputMethod()->isVisible());
        switch (effect) {
        case Effect::nothing:
            // The sheet or cover stays, with what was typed; the field lets go of the focus.
            QVERIFY(window.shown(field));
            QCOMPARE(input->property("text").toString(), typed);
            QTRY_VERIFY_WITH_TIMEOUT(!input->hasActiveFocus(), busyMachine);
            window.shot(QStringLiteral("keyboard-away-in-%1.png").arg(shotName(layer)));
            break;
        case Effect::closes:
            QTRY_VERIFY_WITH_TIMEOUT(!window.shown(field), busyMachine);
            break;
        case Effect::zoomsIn:
            QVERIFY(!zoomBefore.isEmpty());
            QTRY_VERIFY_WITH_TIMEOUT(!zoom().isEmpty() && zoom() != zoomBefore, busyMachine);
            break;
        case Effect::reveals:
            QVERIFY(within->property("isRevealed").toBool());
            break;
        }
    }

    // Every part of a field (its box around the text, its title, the eye of a password) is
    // the field: a tap there keeps the keyboard. The card around it is not.
    void aTapOnAFieldsOwnPartsKeepsTheKeyboard_data() {
        QTest::addColumn<CardTap>("tap");
        QTest::addColumn<bool>("staysUp");
        QTest::newRow("in the box") << CardTap::inTheBox << true;
        QTest::newRow("on the title") << CardTap::onTheTitle << true;
        QTest::newRow("on the eye") << CardTap::onTheEye << true;
        QTest::newRow("on the card beside") << CardTap::onTheCardBeside << false;
    }

    void aTapOnAFieldsOwnPartsKeepsTheKeyboard() {
        QFETCH(CardTap, tap);
        QFETCH(bool, staysUp);
        AdminAuthFixture auth;
        QVERIFY(auth.storeQuickRecord(password));
        AdminGuardViewModel guard(&auth.auth);
        BoothWindow window{nullptr, nullptr};
        QVERIFY(window.open());
        QVERIFY(window.host("import Kilapo.Features.AdminGuard\nAdminGuardOverlay {}",
                            {{"model", QVariant::fromValue(&guard)}}));
        QQuickItem *input = inputOf(window, ObjectNames::AdminGuard::guardPasswordField);
        QVERIFY(input);
        QTRY_VERIFY_WITH_TIMEOUT(window.keyboardShown(), busyMachine);
        // Its letter keys come a moment after the panel.
        QTRY_VERIFY_WITH_TIMEOUT(
            window.texts(window.keyboard()).contains(QStringLiteral("a"), Qt::CaseInsensitive),
            busyMachine);
        QVERIFY(window.type(QStringLiteral("ab")));
        QQuickItem *field =
            window.shown(QLatin1String(ObjectNames::AdminGuard::guardPasswordField));
        QVERIFY(field);
        QVERIFY(BoothWindow::waitAtRest(field));
        QPointF point;
        switch (tap) {
        case CardTap::inTheBox: {
            // Its left edge, beside the text.
            const QRectF box = BoothWindow::visibleRect(partOf(field, "box"));
            point = {box.left() + 3, box.center().y()};
            QVERIFY(!BoothWindow::visibleRect(input).contains(point));
            break;
        }
        case CardTap::onTheTitle:
            point = BoothWindow::visibleRect(partOf(field, "title")).center();
            break;
        case CardTap::onTheEye:
            point = BoothWindow::visibleRect(partOf(field, "revealButton")).center();
            break;
        case CardTap::onTheCardBeside: {
            const QRectF card = BoothWindow::visibleRect(
                window.shown(QLatin1String(ObjectNames::AdminGuard::adminGuardCard)));
            const QRectF around = BoothWindow::visibleRect(field);
            point = {card.left() + 6, around.center().y()};
            QVERIFY(card.contains(point) && !around.contains(point));
            break;
        }
        }
        window.tapAt(point);
        if (!staysUp) {
            QTRY_VERIFY_WITH_TIMEOUT(!window.keyboardShown(), busyMachine);
            return;
        }
        QTest::qWait(500);
        QVERIFY(window.keyboardShown());
        QVERIFY(input->hasActiveFocus());
        if (tap == CardTap::onTheEye)
            QVERIFY(field->property("isRevealed").toBool());
        QVERIFY(window.type(QStringLiteral("c")));
        QTRY_COMPARE_WITH_TIMEOUT(input->property("text").toString().size(), 3, busyMachine);
    }

private:
    std::unique_ptr<QmlWarningGuard> m_warnings;
};

QTEST_MAIN(TestKeyboardPutAway)
#include "tst_KeyboardPutAway.moc"
