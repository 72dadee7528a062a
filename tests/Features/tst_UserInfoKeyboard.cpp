// KILAPO_TEST_RUN_SERIAL: taps keys through the on-screen keyboard.
// Runs offscreen: the keyboard serves the active window, which no other test window can take.
#include "DesignSystem/Foundations/KilapoFonts.h"
#include "Features/SessionFlow/SessionFlowStore.h"
#include "Features/UserInfo/UserInfoViewModel.h"
#include "Platform/VirtualClock.h"
#include "support/ObjectNames.h"
#include "support/QuickScene.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QQuickItem>
#include <QTest>

namespace {

// How long a step may take on a busy machine before the test gives up. Every wait below is
// on a condition and ends as soon as it holds; this is only the ceiling.
constexpr int busyMachine = 60000;

// The booth turns the on-screen keyboard on before its application object exists.
void useOnScreenKeyboard() {
    qputenv("QT_IM_MODULE", "qtvirtualkeyboard");
}
Q_CONSTRUCTOR_FUNCTION(useOnScreenKeyboard)

// The details screen in a window with the keyboard at its bottom, as the booth's window has.
const QByteArray sceneQml = R"QML(
import QtQuick
import QtQuick.VirtualKeyboard
import Kilapo.Features.UserInfo

Item {
    id: scene
    objectName: "scene"
    required property UserInfoViewModel model

    // Taps keys of the on-screen keyboard, as a customer's finger would.
    function tapKeys(text) {
        for (const c of text)
            InputContext.inputEngine.virtualKeyClick(c.toUpperCase().charCodeAt(0), c, 0)
    }
    // The keyboard's enter key: "next" or "go" as the field asks.
    function tapEnter() {
        InputContext.inputEngine.virtualKeyClick(Qt.Key_Return, "\n", 0)
    }
    function servesField(input) {
        return InputContext.inputEngine.inputMethod !== null && InputContext.inputItem === input
    }
    function shownText(input) {
        return input.text + input.preeditText
    }

    UserInfoView {
        anchors.fill: parent
        model: scene.model
    }

    InputPanel {
        objectName: "keyboard"
        z: 1000
        width: parent.width
        y: active ? parent.height - height : parent.height
        visible: active
    }
}
)QML";

namespace Names = ObjectNames::UserInfo;

} // namespace

// The details form takes its text from the window's on-screen keyboard: "next" moves from
// the name to the e-mail, "go" submits, and the form stays above the keyboard.
class TestUserInfoKeyboard : public QObject {
    Q_OBJECT

private:
    SessionFlowStore m_store{nullptr, std::make_shared<VirtualClock>()};
    std::unique_ptr<UserInfoViewModel> m_model;
    std::unique_ptr<QuickScene> m_scene;

    QQuickItem *input(const char *field) const {
        return m_scene->find(QLatin1String(field))
            ->findChild<QQuickItem *>(QLatin1String(ObjectNames::DesignSystem::input));
    }
    QVariant callScene(const char *function, QQuickItem *input) const {
        QVariant result;
        QMetaObject::invokeMethod(m_scene->find(QStringLiteral("scene")), function,
                                  Q_RETURN_ARG(QVariant, result),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject *>(input)));
        return result;
    }
    bool servesField(QQuickItem *input) const { return callScene("servesField", input).toBool(); }
    QString shownText(QQuickItem *input) const { return callScene("shownText", input).toString(); }
    void tapKeys(const QString &text) {
        QVERIFY(QMetaObject::invokeMethod(m_scene->find(QStringLiteral("scene")), "tapKeys",
                                          Q_ARG(QVariant, text)));
    }
    void tapEnter() {
        QVERIFY(QMetaObject::invokeMethod(m_scene->find(QStringLiteral("scene")), "tapEnter"));
    }
    void tapField(const char *field) {
        QQuickItem *box =
            m_scene->find(QLatin1String(field))
                ->findChild<QQuickItem *>(QLatin1String(ObjectNames::DesignSystem::box));
        const QPointF centre = box->mapToScene({box->width() / 2, box->height() / 2});
        QTest::mouseClick(m_scene->window(), Qt::LeftButton, {}, centre.toPoint());
    }
    // The bottom of the named item, in the window.
    qreal bottomOf(const char *name) const {
        QQuickItem *item = m_scene->find(QLatin1String(name));
        return item->mapToScene({0, item->height()}).y();
    }

private Q_SLOTS:
    void initTestCase() {
        QCOMPARE(qgetenv("QT_IM_MODULE"), QByteArray("qtvirtualkeyboard"));
        QVERIFY(KilapoFonts::load());
    }

    void init() {
        m_store.beginSession();
        m_model = std::make_unique<UserInfoViewModel>(&m_store);
        m_scene = std::make_unique<QuickScene>();
        QVERIFY2(m_scene->load(sceneQml, {{QStringLiteral("model"),
                                           QVariant::fromValue<QObject *>(m_model.get())}}),
                 qPrintable(m_scene->errorString()));
        m_scene->window()->requestActivate();
        QTRY_VERIFY_WITH_TIMEOUT(m_scene->window()->isActive(), busyMachine);
    }

    void cleanup() {
        m_scene.reset();
        m_model.reset();
    }

    void nextMovesToTheEmailAndGoSubmits() {
        QQuickItem *keyboard = m_scene->find(QLatin1String(ObjectNames::App::keyboard));
        QVERIFY(!keyboard->property("active").toBool());
        QQuickItem *name = input(Names::nameField);
        QQuickItem *email = input(Names::emailField);

        tapField(Names::nameField);
        QTRY_VERIFY_WITH_TIMEOUT(name->hasActiveFocus(), busyMachine);
        QTRY_VERIFY_WITH_TIMEOUT(keyboard->property("active").toBool(), busyMachine);
        QTRY_VERIFY_WITH_TIMEOUT(servesField(name), busyMachine);
        QCOMPARE(name->property("inputMethodHints").toInt(), int(Qt::ImhNoPredictiveText));
        tapKeys(QStringLiteral("sari"));
        QTRY_COMPARE_WITH_TIMEOUT(shownText(name), QStringLiteral("sari"), busyMachine);
        tapEnter();
        QTRY_VERIFY_WITH_TIMEOUT(email->hasActiveFocus(), busyMachine);
        QCOMPARE(m_model->name(), QStringLiteral("sari"));
        QVERIFY(!m_model->hasSubmitted());
        QCOMPARE(
            email->property("inputMethodHints").toInt(),
            int(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText));

        QTRY_VERIFY_WITH_TIMEOUT(servesField(email), busyMachine);
        QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::inputMethod()->isVisible(), busyMachine);
        // The form has risen: "Lanjut..." lies above the keyboard.
        QTRY_VERIFY_WITH_TIMEOUT(bottomOf(Names::continueButton) <= keyboard->y(), busyMachine);
        QTRY_VERIFY_WITH_TIMEOUT(bottomOf(Names::emailField) <= keyboard->y(), busyMachine);
        tapKeys(QStringLiteral("sari@contoh.id"));
        QTRY_COMPARE_WITH_TIMEOUT(shownText(email), QStringLiteral("sari@contoh.id"), busyMachine);
        QTest::qWait(300);
        m_scene->grab(QStringLiteral("customer-details-keyboard.png"));
        QCOMPARE(email->property("preeditText").toString(), QString());
        tapEnter();
        QTRY_VERIFY_WITH_TIMEOUT(m_store.state().has_value(), busyMachine);
        QCOMPARE(m_store.state()->name, QStringLiteral("sari"));
        QCOMPARE(m_store.state()->email, QStringLiteral("sari@contoh.id"));
        QCOMPARE(m_store.path().last(), SessionStep::duration);
        // Success lets the keyboard go.
        QTRY_VERIFY_WITH_TIMEOUT(!email->hasActiveFocus(), busyMachine);
        QTRY_VERIFY_WITH_TIMEOUT(!keyboard->property("active").toBool(), busyMachine);
    }

    // With predictive text off the keyboard commits every key at once; what it typed is what
    // "Lanjut..." submits.
    void lanjutSubmitsWhatTheKeyboardTyped() {
        QQuickItem *email = input(Names::emailField);
        m_model->setName(QStringLiteral("Sari"));
        tapField(Names::emailField);
        QTRY_VERIFY_WITH_TIMEOUT(email->hasActiveFocus(), busyMachine);
        QTRY_VERIFY_WITH_TIMEOUT(servesField(email), busyMachine);
        tapKeys(QStringLiteral("sari@contoh.id"));
        QTRY_COMPARE_WITH_TIMEOUT(shownText(email), QStringLiteral("sari@contoh.id"), busyMachine);
        QQuickItem *button = m_scene->find(QLatin1String(Names::continueButton));
        QTRY_VERIFY_WITH_TIMEOUT(bottomOf(Names::continueButton) <=
                                     m_scene->find(QLatin1String(ObjectNames::App::keyboard))->y(),
                                 busyMachine);
        const QPointF centre = button->mapToScene({button->width() / 2, button->height() / 2});
        QTest::mouseClick(m_scene->window(), Qt::LeftButton, {}, centre.toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(m_store.state().has_value(), busyMachine);
        QCOMPARE(m_store.state()->email, QStringLiteral("sari@contoh.id"));
    }
};

QTEST_MAIN(TestUserInfoKeyboard)
#include "tst_UserInfoKeyboard.moc"
