// KILAPO_TEST_RUN_SERIAL: types on the on-screen keyboard's keys.
// Runs offscreen: the keyboard serves the active window, which no other test window can take.
#include "Features/AdminFrames/AdminFramesViewModel.h"
#include "Features/AdminGuard/AdminGuardViewModel.h"
#include "Features/AdminPackages/AdminPackagesViewModel.h"
#include "Features/AdminSetup/AdminSetupViewModel.h"
#include "Features/SessionFlow/SessionFlowStore.h"
#include "Features/SetupWizard/SetupWizardViewModel.h"
#include "Features/UserInfo/UserInfoViewModel.h"
#include "Platform/FakeWebAuthenticationSession.h"
#include "Platform/VirtualClock.h"
#include "Repositories/SessionConfigRepository.h"
#include "support/AdminAuthFixture.h"
#include "support/AdminFramesFixture.h"
#include "support/BoothWindow.h"
#include "support/FakeGoogleOAuth.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"
#include "support/SecretServicePrecondition.h"
#include "support/TestDatabase.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QQuickItem>
#include <QTest>

#include <memory>

namespace {

// The booth turns the on-screen keyboard on before its application object exists.
void useOnScreenKeyboard() {
    qputenv("QT_IM_MODULE", "qtvirtualkeyboard");
}
Q_CONSTRUCTOR_FUNCTION(useOnScreenKeyboard)

constexpr int busyMachine = BoothWindow::busyMachine;

const QString password = QStringLiteral("Kilapo-Admin-2024!");
// The keyboard this Qt carries has an Indonesian layout.
const QString indonesian = QStringLiteral("id_ID");

WebAuthenticationSession::Result refuseSignIn(const QUrl &, const QUrl &) {
    return tl::unexpected(WebAuthenticationSession::Error{});
}

bool isWithin(const QQuickItem *item, const QQuickItem *ancestor) {
    for (const QQuickItem *up = item; up; up = up->parentItem()) {
        if (up == ancestor)
            return true;
    }
    return false;
}

// The booth's real window, with no container (so no root view of its own) and one screen of
// the booth hosted over its whole area, as each layer of the booth lies there.
struct Booth {
    BoothWindow window{nullptr, nullptr};

    bool open(const QByteArray &qml, const QVariantMap &properties) {
        return window.open() && window.host(qml, properties) != nullptr;
    }
    [[nodiscard]] QQuickItem *shown(const char *name) const {
        return window.shown(QLatin1String(name));
    }
    [[nodiscard]] bool waitShown(const char *name) const {
        return window.waitShown(QLatin1String(name));
    }
    [[nodiscard]] bool tap(const char *name) { return window.tap(QLatin1String(name)); }
    // The field's inner input, once the field is on screen.
    [[nodiscard]] QQuickItem *input(const char *field) const {
        if (!waitShown(field))
            return nullptr;
        QQuickItem *item = shown(field);
        return item ? qobject_cast<QQuickItem *>(item->property("input").value<QObject *>())
                    : nullptr;
    }
    // Scrolls the flickable `name` as staff would, until `field` is on screen in it.
    void scrollTo(const char *flickable, const char *field) {
        QQuickItem *view = shown(flickable);
        auto *content = view ? view->property("contentItem").value<QQuickItem *>() : nullptr;
        QQuickItem *target = content ? findVisual(content, QLatin1String(field)) : nullptr;
        if (!target)
            return;
        const QRectF box = target->mapRectToItem(content, target->boundingRect());
        view->setProperty("contentY", std::max(0.0, box.center().y() - view->height() / 2));
    }
    // What the field shows: its text and the word the keyboard is still composing.
    [[nodiscard]] static QString shownText(QQuickItem *input) {
        return input->property("text").toString() + input->property("preeditText").toString();
    }
    [[nodiscard]] bool clearOfKeyboard(const QQuickItem *item) const {
        return !BoothWindow::visibleRect(item).intersects(window.keyboardRect());
    }
};

} // namespace

// The booth's one on-screen keyboard lies above every layer a field can sit in: form sheets,
// the setup page's wizard cover, the frame designer, the unlock card and the customer
// screens. A tap on a field brings it up; every key row is the keyboard's to the touch, the
// keys type into the field, and the field stays clear of the keyboard. A screen without a
// field shows no keyboard.
class TestKeyboardOverLayers : public QObject {
    Q_OBJECT

    // Taps the field, then checks the keyboard as staff or a customer meet it, typing `text`:
    // in English on staff fields, in Indonesian on a customer's.
    static void typeByTouch(Booth &booth, const char *field, const QString &text,
                            const QString &language = QStringLiteral("en_US")) {
        QQuickItem *input = booth.input(field);
        QVERIFY2(input, field);
        // A card that opens ready to type moves clear of its keyboard first.
        if (input->hasActiveFocus())
            QTRY_VERIFY_WITH_TIMEOUT(booth.window.keyboardShown(), busyMachine);
        QVERIFY(BoothWindow::waitAtRest(input));
        booth.window.tapAt(BoothWindow::visibleRect(input).center());
        QTRY_VERIFY_WITH_TIMEOUT(input->hasActiveFocus(), busyMachine);
        QTRY_VERIFY_WITH_TIMEOUT(booth.window.keyboardShown(), busyMachine);
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::inputMethod()->locale().name(), language,
                                  busyMachine);

        // What a finger at the middle of each key row (and on the space bar) touches first is
        // the keyboard's, not a sheet, cover or backdrop drawn over it.
        const QList<QQuickItem *> keys = booth.window.middleKeys();
        QVERIFY(keys.size() >= 4);
        for (QQuickItem *key : keys) {
            const QPointF centre = BoothWindow::visibleRect(key).center();
            QQuickItem *top = booth.window.topmostAt(centre);
            QVERIFY2(top && isWithin(top, booth.window.keyboard()),
                     qPrintable(QStringLiteral("key %1 at %2,%3 is under %4")
                                    .arg(key->property("text").toString())
                                    .arg(centre.x())
                                    .arg(centre.y())
                                    .arg(top ? QString::fromLatin1(top->metaObject()->className())
                                             : QStringLiteral("nothing"))));
        }

        const QString before = Booth::shownText(input);
        QVERIFY(booth.window.type(text));
        QTRY_COMPARE_WITH_TIMEOUT(Booth::shownText(input).size(), before.size() + text.size(),
                                  busyMachine);
        QVERIFY2(Booth::shownText(input).contains(text), qPrintable(Booth::shownText(input)));

        // The field has moved or scrolled clear of the keyboard.
        QTRY_VERIFY_WITH_TIMEOUT(booth.clearOfKeyboard(input), busyMachine);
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

    // The package sheet: a label such as "5 menit" and a price such as 35000 typed by touch,
    // with the sheet's buttons above the keyboard.
    void formSheet() {
        TestDatabase db;
        SessionConfigRepository repository{db.pool()};
        AdminPackagesViewModel model{&repository};
        Booth booth;
        QVERIFY(booth.open("import Kilapo.Features.AdminPackages\nAdminPackagesView {}",
                           {{"model", QVariant::fromValue(&model)}}));
        QVERIFY(booth.tap(ObjectNames::AdminPackages::newPackageButton));
        QVERIFY(booth.waitShown(ObjectNames::AdminShell::sheetPrimaryButton));

        typeByTouch(booth, ObjectNames::AdminPackages::packageLabelField,
                    QStringLiteral("5 menit"));
        QVERIFY(booth.clearOfKeyboard(booth.shown(ObjectNames::AdminShell::sheetPrimaryButton)));
        QVERIFY(booth.clearOfKeyboard(booth.shown(ObjectNames::AdminShell::sheetCancelButton)));
        booth.window.shot(QStringLiteral("keyboard-over-form-sheet.png"));

        typeByTouch(booth, ObjectNames::AdminPackages::packageBasePriceField,
                    QStringLiteral("35000"));
        QVERIFY(booth.clearOfKeyboard(booth.shown(ObjectNames::AdminShell::sheetPrimaryButton)));
        booth.window.shot(QStringLiteral("keyboard-over-form-sheet-digits.png"));
    }

    // "Change password" on the setup page: the wizard's cover covers the whole window.
    void setupCover() {
        AdminAuthFixture auth;
        QVERIFY(auth.storeQuickRecord(password));
        GoogleDriveAuthService drive(
            auth.keychain,
            GoogleDriveAuthService::OAuthClient{std::nullopt, FakeGoogleOAuth::clientSecret});
        FakeWebAuthenticationSession browser{refuseSignIn};
        AdminSetupViewModel model(&auth.auth, SettingsRepository(auth.db.pool()), &drive, &browser);
        Booth booth;
        QVERIFY(booth.open("import Kilapo.Features.AdminSetup\nAdminSetupView {}",
                           {{"model", QVariant::fromValue(&model)}}));
        QVERIFY(booth.tap(ObjectNames::AdminSetup::changePasswordButton));
        QVERIFY(booth.waitShown(ObjectNames::SetupWizard::passwordField));

        typeByTouch(booth, ObjectNames::SetupWizard::passwordField, QStringLiteral("Booth24"));
        typeByTouch(booth, ObjectNames::SetupWizard::confirmationField, QStringLiteral("Booth"));
        booth.window.shot(QStringLiteral("keyboard-over-setup-cover.png"));
    }

    // The designer, a full-screen cover over the frames page: the name, the frame's size and
    // a slot's position, low in the side panel.
    void designerFields() {
        AdminFramesFixture frames;
        const QString category = frames.addCategory(QStringLiteral("Birthday"));
        const FrameDetail frame = frames.addFrame(QStringLiteral("Garden"), category);
        Booth booth;
        QVERIFY(booth.open("import Kilapo.Features.AdminFrames\nAdminFramesView {}",
                           {{"model", QVariant::fromValue(&frames.model)}}));
        QTRY_VERIFY(!frames.model.visibleFrames().empty());
        frames.model.edit(frame.record.id);
        QVERIFY(booth.waitShown(ObjectNames::FrameDesigner::designerNameField));
        QVERIFY(booth.tap(ObjectNames::FrameDesigner::addSlotButton));

        typeByTouch(booth, ObjectNames::FrameDesigner::designerNameField, QStringLiteral("xy"));
        typeByTouch(booth, ObjectNames::FrameDesigner::frameWidthField, QStringLiteral("5"));
        // Low in the side panel: staff scroll down to it first.
        QGuiApplication::inputMethod()->hide();
        booth.scrollTo(ObjectNames::FrameDesigner::designerSidePanel,
                       ObjectNames::FrameDesigner::slotXField);
        typeByTouch(booth, ObjectNames::FrameDesigner::slotXField, QStringLiteral("2"));
        booth.window.shot(QStringLiteral("keyboard-over-designer.png"));
    }

    void unlockCard() {
        AdminAuthFixture auth;
        QVERIFY(auth.storeQuickRecord(password));
        AdminGuardViewModel model(&auth.auth);
        Booth booth;
        QVERIFY(booth.open("import Kilapo.Features.AdminGuard\nAdminGuardOverlay {}",
                           {{"model", QVariant::fromValue(&model)}}));
        typeByTouch(booth, ObjectNames::AdminGuard::guardPasswordField, QStringLiteral("Kilapo"));
        QVERIFY(booth.clearOfKeyboard(booth.shown(ObjectNames::AdminGuard::unlockButton)));
    }

    void customerDetails() {
        SessionFlowStore store{nullptr, std::make_shared<VirtualClock>()};
        store.beginSession();
        UserInfoViewModel model(&store);
        Booth booth;
        QVERIFY(booth.open("import Kilapo.Features.UserInfo\nUserInfoView {}",
                           {{"model", QVariant::fromValue(&model)}}));
        typeByTouch(booth, ObjectNames::UserInfo::nameField, QStringLiteral("Sari"), indonesian);
        typeByTouch(booth, ObjectNames::UserInfo::emailField, QStringLiteral("sari@contoh.id"),
                    indonesian);
        QVERIFY(booth.clearOfKeyboard(booth.shown(ObjectNames::UserInfo::continueButton)));
        booth.window.shot(QStringLiteral("keyboard-over-customer-details.png"));
    }

    // The keyboard's enter key saves the password and the wizard moves on to its Drive step,
    // which has no field: the keyboard goes.
    void aStepWithoutAFieldShowsNoKeyboard() {
        AdminAuthFixture auth;
        GoogleDriveAuthService drive(
            auth.keychain,
            GoogleDriveAuthService::OAuthClient{std::nullopt, FakeGoogleOAuth::clientSecret});
        FakeWebAuthenticationSession browser{refuseSignIn};
        SetupWizardViewModel model(SetupWizardViewModel::Mode::FirstRun, &auth.auth,
                                   SettingsRepository(auth.db.pool()), &drive, &browser);
        Booth booth;
        QVERIFY(booth.open("import Kilapo.Features.SetupWizard\nSetupWizardView {}",
                           {{"model", QVariant::fromValue(&model)}}));
        typeByTouch(booth, ObjectNames::SetupWizard::passwordField, QStringLiteral("Booth-2025"));
        typeByTouch(booth, ObjectNames::SetupWizard::confirmationField,
                    QStringLiteral("Booth-2025"));
        QInputMethod *im = QGuiApplication::inputMethod();
        im->commit();
        QTRY_VERIFY(model.canSavePassword());
        QVERIFY(booth.window.tapKey(Qt::Key_Return));
        QTRY_VERIFY_WITH_TIMEOUT(booth.shown(ObjectNames::SetupWizard::driveStep), busyMachine);
        QTRY_VERIFY_WITH_TIMEOUT(!booth.window.keyboardShown(), busyMachine);
        QVERIFY(!im->isVisible());
        booth.window.shot(QStringLiteral("keyboard-gone-on-drive-step.png"));
    }

private:
    std::unique_ptr<QmlWarningGuard> m_warnings;
};

QTEST_MAIN(TestKeyboardOverLayers)
#include "tst_KeyboardOverLayers.moc"
