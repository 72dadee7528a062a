// KILAPO_TEST_RUN_SERIAL: types on the on-screen keyboard's keys.
// Runs offscreen: the keyboard serves the active window, which no other test window can take.
#include "Features/AdminCategories/AdminCategoriesViewModel.h"
#include "Features/AdminGuard/AdminGuardViewModel.h"
#include "Features/AdminPackages/AdminPackagesViewModel.h"
#include "Repositories/CategoryRepository.h"
#include "Repositories/SessionConfigRepository.h"
#include "support/AdminAuthFixture.h"
#include "support/BoothWindow.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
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

// The inner input of a field on screen.
QQuickItem *inputOf(const BoothWindow &window, const char *field) {
    if (!window.waitShown(QLatin1String(field)))
        return nullptr;
    QQuickItem *item = window.shown(QLatin1String(field));
    return item ? qobject_cast<QQuickItem *>(item->property("input").value<QObject *>()) : nullptr;
}

} // namespace

// Staff put the on-screen keyboard away by touch alone: a hide key on every page of it. A
// sheet or card that opens ready to type
// calls the keyboard up at once, without a second tap on its field.
class TestKeyboardPutAway : public QObject {
    Q_OBJECT

    // Taps the field and waits for the keyboard.
    static void tapField(BoothWindow &window, const char *field) {
        QQuickItem *input = inputOf(window, field);
        QVERIFY2(input, field);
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

private:
    std::unique_ptr<QmlWarningGuard> m_warnings;
};

QTEST_MAIN(TestKeyboardPutAway)
#include "tst_KeyboardPutAway.moc"
