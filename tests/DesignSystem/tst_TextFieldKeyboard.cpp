// KILAPO_TEST_RUN_SERIAL: taps keys through the on-screen keyboard.
// Runs offscreen: the keyboard serves the active window, which no other test window can take.
#include "support/QuickScene.h"

#include "DesignSystem/Foundations/KilapoFonts.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QQuickItem>
#include <QTest>

#include <memory>

namespace {

// How long a step may take on a busy machine before the test gives up. Every wait below is
// on a condition and ends as soon as it holds; this is only the ceiling.
constexpr int busyMachine = 60000;

// The booth turns the on-screen keyboard on before its application object exists.
void useOnScreenKeyboard() {
    qputenv("QT_IM_MODULE", "qtvirtualkeyboard");
}
Q_CONSTRUCTOR_FUNCTION(useOnScreenKeyboard)

const QByteArray scene = R"(
import QtQuick
import QtQuick.VirtualKeyboard
import Kilapo.DesignSystem

Rectangle {
    objectName: "scene"
    color: KilapoColor.surfaceRaised

    // Taps keys of the on-screen keyboard, as a customer's finger would. A word the keyboard
    // is still composing shows in the input but joins its text only when committed.
    function tapKeys(text) {
        for (const c of text)
            InputContext.inputEngine.virtualKeyClick(c.toUpperCase().charCodeAt(0), c, 0)
    }

    function commitWord() {
        Qt.inputMethod.commit()
    }

    // Keys reach a field only once the keyboard has loaded its layout's input method and
    // serves that field: until then a tap is dropped. Both happen a moment after the focus.
    function servesField(input) {
        return InputContext.inputEngine.inputMethod !== null && InputContext.inputItem === input
    }

    // What the field shows: its text and the word still being composed.
    function shownText(input) {
        return input.text + input.preeditText
    }

    Column {
        x: 32
        y: 32
        spacing: 24
        PixelTextField { objectName: "customerField"; width: 600; title: "Nama"; prompt: "Tulis namamu" }
        FlatTextField { objectName: "secretField"; width: 400; title: "Admin password"; isSecure: true }
    }

    InputPanel {
        objectName: "keyboard"
        width: parent.width
        y: active ? parent.height - height : parent.height
    }
}
)";

} // namespace

// The text fields take their text from the booth's on-screen keyboard, and the password
// field's eye leaves the keyboard up.
class TestTextFieldKeyboard : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QuickScene> m_scene;

    QQuickItem *input(const QString &field) const {
        return m_scene->find(field)->findChild<QQuickItem *>(QStringLiteral("input"));
    }

    void tapKeys(const QString &text) {
        QVERIFY(QMetaObject::invokeMethod(m_scene->find(QStringLiteral("scene")), "tapKeys",
                                          Q_ARG(QVariant, text)));
    }

    void commitWord() {
        QVERIFY(QMetaObject::invokeMethod(m_scene->find(QStringLiteral("scene")), "commitWord"));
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

private Q_SLOTS:
    void initTestCase() {
        QCOMPARE(qgetenv("QT_IM_MODULE"), QByteArray("qtvirtualkeyboard"));
        QVERIFY(KilapoFonts::load());
    }

    void init() {
        m_scene = std::make_unique<QuickScene>();
        QVERIFY2(m_scene->load(scene), qPrintable(m_scene->errorString()));
        // The keyboard serves the focused item of the active window.
        m_scene->window()->requestActivate();
        QTRY_VERIFY_WITH_TIMEOUT(m_scene->window()->isActive(), busyMachine);
    }

    void cleanup() { m_scene.reset(); }

    void customerFieldTakesKeyboardText() {
        QQuickItem *keyboard = m_scene->find(QStringLiteral("keyboard"));
        QQuickItem *customer = input(QStringLiteral("customerField"));
        QVERIFY(!keyboard->property("active").toBool());
        m_scene->click(QStringLiteral("customerField"));
        QTRY_VERIFY_WITH_TIMEOUT(customer->hasActiveFocus(), busyMachine);
        QTRY_VERIFY_WITH_TIMEOUT(keyboard->property("active").toBool(), busyMachine);
        QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::inputMethod()->isVisible(), busyMachine);
        QTRY_VERIFY_WITH_TIMEOUT(servesField(customer), busyMachine);
        m_scene->grab(QStringLiteral("controls-keyboard.png"));
        tapKeys(QStringLiteral("sari"));
        QTRY_COMPARE_WITH_TIMEOUT(shownText(customer), QStringLiteral("sari"), busyMachine);
        // While the word is composed the prompt is gone; once committed it is the field's text.
        QTRY_VERIFY_WITH_TIMEOUT(!m_scene->find(QStringLiteral("customerField"))
                                      ->findChild<QQuickItem *>(QStringLiteral("prompt"))
                                      ->isVisible(),
                                 busyMachine);
        commitWord();
        QTRY_COMPARE_WITH_TIMEOUT(
            m_scene->find(QStringLiteral("customerField"))->property("text").toString(),
            QStringLiteral("sari"), busyMachine);
    }

    void revealKeepsTheKeyboardUp() {
        QQuickItem *keyboard = m_scene->find(QStringLiteral("keyboard"));
        QQuickItem *field = m_scene->find(QStringLiteral("secretField"));
        QQuickItem *secret = input(QStringLiteral("secretField"));
        m_scene->click(QStringLiteral("secretField"));
        QTRY_VERIFY_WITH_TIMEOUT(secret->hasActiveFocus(), busyMachine);
        QTRY_VERIFY_WITH_TIMEOUT(keyboard->property("active").toBool(), busyMachine);
        QTRY_VERIFY_WITH_TIMEOUT(servesField(secret), busyMachine);
        tapKeys(QStringLiteral("abc"));
        QTRY_COMPARE_WITH_TIMEOUT(shownText(secret), QStringLiteral("abc"), busyMachine);
        commitWord();
        QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), QStringLiteral("abc"),
                                  busyMachine);
        m_scene->click(QStringLiteral("revealButton"));
        QTRY_VERIFY_WITH_TIMEOUT(field->property("isRevealed").toBool(), busyMachine);
        QVERIFY(secret->hasActiveFocus());
        QVERIFY(keyboard->property("active").toBool());
        // The field's hints change with the reveal; the keyboard takes them up before it
        // types again.
        QTRY_VERIFY_WITH_TIMEOUT(servesField(secret), busyMachine);
        tapKeys(QStringLiteral("d"));
        QTRY_COMPARE_WITH_TIMEOUT(shownText(secret), QStringLiteral("abcd"), busyMachine);
        commitWord();
        QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), QStringLiteral("abcd"),
                                  busyMachine);
        m_scene->grab(QStringLiteral("controls-keyboard-revealed.png"));
    }
};

QTEST_MAIN(TestTextFieldKeyboard)
#include "tst_TextFieldKeyboard.moc"
