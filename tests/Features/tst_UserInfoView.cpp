// KILAPO_TEST_NEEDS_DISPLAY: the customer decoration draws its hills through a shader.
#include "DesignSystem/Foundations/KilapoFonts.h"
#include "Features/SessionFlow/SessionFlowStore.h"
#include "Features/UserInfo/UserInfoViewModel.h"
#include "Platform/VirtualClock.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QQuickItem>
#include <QTest>

namespace {

// QML for the screen under test: a bare UserInfoView whose model is given as an initial property
// in show(), never set from QML itself.
const QByteArray screenQml = R"QML(
import QtQuick
import Kilapo.Features.UserInfo
UserInfoView {}
)QML";

namespace Names = ObjectNames::UserInfo;

// One screen per test, built on its own store so no session state carries between tests; the scene
// is declared last, so it is destroyed first and never outlives the model whose raw pointer it was
// given.
struct Screen {
    SessionFlowStore store{nullptr, std::make_shared<VirtualClock>()};
    // Stays empty until show(), which creates it only after beginSession(), so the model reads a
    // store whose session has already begun.
    std::unique_ptr<UserInfoViewModel> model;
    QuickScene scene;

    // Order matters: begin the session, build the model, load the QML with the model, then
    // activate the window; a load failure prints the scene's error and gives false, which callers
    // turn into a failed QVERIFY.
    bool show() {
        store.beginSession();
        model = std::make_unique<UserInfoViewModel>(&store);
        if (!scene.load(screenQml, {{QStringLiteral("model"),
                                     QVariant::fromValue(static_cast<QObject *>(model.get()))}})) {
            qWarning("%s", qPrintable(scene.errorString()));
            return false;
        }
        return scene.activate();
    }

    // Finds the field by object name, then its inner input item; the field name must match the
    // QML, since the result of find() is used directly.
    [[nodiscard]] QQuickItem *input(const char *field) const {
        return scene.find(QLatin1String(field))
            ->findChild<QQuickItem *>(QLatin1String(ObjectNames::DesignSystem::input));
    }
    // Gives an empty string for a hidden helper, so comparing with QString() means no helper is
    // shown at all, not a visible empty text.
    [[nodiscard]] QString helper(const char *field) const {
        QQuickItem *helper =
            scene.find(QLatin1String(field))
                ->findChild<QQuickItem *>(QLatin1String(ObjectNames::DesignSystem::helper));
        return helper->isVisible() ? helper->property("text").toString() : QString();
    }
    // Clicks the centre of the field's box as a finger would: the local point (width/2, height/2)
    // is mapped into scene coordinates, so a 400 by 56 box placed at scene (900, 300) is clicked
    // at (1100, 328).
    void tapField(const char *field) {
        QQuickItem *box =
            scene.find(QLatin1String(field))
                ->findChild<QQuickItem *>(QLatin1String(ObjectNames::DesignSystem::box));
        const QPointF centre = box->mapToScene({box->width() / 2, box->height() / 2});
        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, centre.toPoint());
    }
};

} // namespace

// The details screen: the two fields and "Lanjut...", the focus moving where the model says.
class TestUserInfoView : public QObject {
    Q_OBJECT

private:
    // Created fresh in init() and handed to finish() in cleanup(), so each test function gets its
    // own guard.
    std::unique_ptr<QmlWarningGuard> m_guard;

private Q_SLOTS:
    // Fonts load once for the whole run, before any scene is built.
    void initTestCase() { QVERIFY(KilapoFonts::load()); }
    void init() { m_guard = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_guard); }

    void showsTheEmptyFormWithoutErrors() {
        Screen s;
        QVERIFY(s.show());
        // QTRY retries until the form is shown, since it may appear only after the window is up.
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Names::userInfoForm)));
        QCOMPARE(s.scene.find(QLatin1String(ObjectNames::DesignSystem::headline))
                     ->property("text")
                     .toString(),
                 QStringLiteral("Kenalan dulu yuk!"));
        // Before any attempt the name field shows no helper, while the e-mail field shows its
        // standing hint.
        QCOMPARE(s.helper(Names::nameField), QString());
        QCOMPARE(s.helper(Names::emailField), QStringLiteral("Hasil foto dikirim ke email ini."));
        // Opening the screen focuses neither field; focus comes only from a tap or from the model.
        QVERIFY(!s.input(Names::nameField)->hasActiveFocus());
        QVERIFY(!s.input(Names::emailField)->hasActiveFocus());
        // 400 wide, 64 from the trailing edge, centred from top to bottom.
        QQuickItem *form = s.scene.find(QLatin1String(Names::userInfoForm));
        // The form's own rectangle in scene coordinates: with a scene 1366 wide the right edge
        // must sit at 1302 and, the form being 400 wide, the left at 902; a centre at 512 is the
        // middle of a 1024-high scene.
        const QRectF box = form->mapRectToScene(QRectF(0, 0, form->width(), form->height()));
        QCOMPARE(box.width(), 400.0);
        QCOMPARE(box.right(), 1366.0 - 64);
        QCOMPARE(box.center().y(), 512.0);
        // The wait lets the screen settle before the screenshot is written.
        QTest::qWait(300);
        s.scene.grab(QStringLiteral("customer-details-empty.png"));
    }

    void continueShowsBothErrorsAndFocusesTheName() {
        Screen s;
        QVERIFY(s.show());
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Names::continueButton)));
        // With both fields empty, "Lanjut..." fails both checks; the model picks the name, which
        // comes first, to receive focus.
        s.scene.click(QLatin1String(Names::continueButton));
        QTRY_VERIFY(s.input(Names::nameField)->hasActiveFocus());
        QCOMPARE(s.helper(Names::nameField), QStringLiteral("Nama minimal 2 huruf."));
        QCOMPARE(s.helper(Names::emailField), QStringLiteral("Format email belum benar."));
        // The field's validation state reaches QML as the PixelFieldValidation value cast to int.
        QCOMPARE(s.scene.find(QLatin1String(Names::nameField))->property("validation").toInt(),
                 int(PixelFieldValidation::Error));
        QTest::qWait(300);
        s.scene.grab(QStringLiteral("customer-details-errors.png"));
        // Typing a good name takes its error away at once.
        s.scene.type(QStringLiteral("Ay"));
        QTRY_COMPARE(s.helper(Names::nameField), QString());
        QCOMPARE(s.model->name(), QStringLiteral("Ay"));
        // Neither the failed attempt nor the typing started a session.
        QVERIFY(!s.store.state());
    }

    // Binding runs both ways: typed text reaches the model, and a value set on the model replaces
    // the field's text.
    void fieldsFollowTheModelAfterTyping() {
        Screen s;
        QVERIFY(s.show());
        s.tapField(Names::nameField);
        QTRY_VERIFY(s.input(Names::nameField)->hasActiveFocus());
        s.scene.type(QStringLiteral("Ay"));
        QTRY_COMPARE(s.model->name(), QStringLiteral("Ay"));
        s.model->setName(QStringLiteral("Sari"));
        QTRY_COMPARE(s.scene.find(QLatin1String(Names::nameField))->property("text").toString(),
                     QStringLiteral("Sari"));
    }

    // The fields take no more than a person needs: 100 characters of a name as a reader
    // counts them, 254 of an e-mail. Input past that, typed or pasted, is refused.
    void fieldsRefuseTextPastTheirLength_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("unit"); // one character
        QTest::addColumn<int>("most");
        // "n" is one code unit; the family emoji (man, ZWJ, woman, ZWJ, girl) is one character of
        // eight UTF-16 code units, so its limit of 100 is 800 code units.
        QTest::newRow("name, letters") << QString::fromLatin1(Names::nameField) << "n" << 100;
        QTest::newRow("name, joined emoji")
            << QString::fromLatin1(Names::nameField)
            << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467") << 100;
        QTest::newRow("e-mail") << QString::fromLatin1(Names::emailField) << "a" << 254;
    }

    void fieldsRefuseTextPastTheirLength() {
        QFETCH(QString, field);
        QFETCH(QString, unit);
        QFETCH(int, most);
        Screen s;
        QVERIFY(s.show());
        // The helpers take const char *, so the column's name goes back to Latin-1 bytes, kept
        // alive in name for the calls below.
        const QByteArray name = field.toLatin1();
        s.tapField(name.constData());
        QQuickItem *input = s.input(name.constData());
        QTRY_VERIFY(input->hasActiveFocus());
        // What an input method hands over: a committed text.
        const auto commit = [&](const QString &text) {
            QInputMethodEvent event;
            event.setCommitString(text);
            QCoreApplication::sendEvent(input, &event);
        };
        // Fill to one short of the limit, then add one to reach it exactly: for the emoji row, 99
        // then 1 gives 100.
        commit(unit.repeated(most - 1));
        commit(unit);
        QCOMPARE(input->property("text").toString(), unit.repeated(most));
        // Past the limit a single character, a key press and a 500-character paste are each
        // refused whole, so the text stays at exactly most.
        commit(unit);
        QTest::keyClick(s.scene.window(), Qt::Key_A);
        commit(unit.repeated(500));
        QCOMPARE(input->property("text").toString(), unit.repeated(most));
        // The model holds the same capped text the field shows.
        const QString held =
            field == QLatin1String(Names::nameField) ? s.model->name() : s.model->email();
        QCOMPARE(held, unit.repeated(most));
    }

    void returnInTheNameMovesOnWithoutChecking() {
        Screen s;
        QVERIFY(s.show());
        s.tapField(Names::nameField);
        QTRY_VERIFY(s.input(Names::nameField)->hasActiveFocus());
        s.scene.type(QStringLiteral("A"));
        // Return in the name field only moves focus: the one-letter name is not checked, so no
        // error shows and hasSubmitted stays false.
        QTest::keyClick(s.scene.window(), Qt::Key_Return);
        QTRY_VERIFY(s.input(Names::emailField)->hasActiveFocus());
        QVERIFY(!s.model->hasSubmitted());
        QCOMPARE(s.helper(Names::nameField), QString());
        QVERIFY(!s.store.state());
    }

    void returnInTheEmailSubmits_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<bool>("started");
        // An empty focused means neither field keeps focus after a successful submit.
        QTest::newRow("both right") << "Ayu"
                                    << "ayu@example.com" << QString() << true;
        QTest::newRow("e-mail wrong") << "Ayu"
                                      << "ayu@example" << QString(Names::emailField) << false;
        QTest::newRow("name wrong") << "A"
                                    << "ayu@example.com" << QString(Names::nameField) << false;
    }

    void returnInTheEmailSubmits() {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, focused);
        QFETCH(bool, started);
        Screen s;
        QVERIFY(s.show());
        // The name is set on the model rather than typed; only the e-mail is typed, so Return
        // comes from the e-mail input.
        s.model->setName(name);
        s.tapField(Names::emailField);
        QTRY_VERIFY(s.input(Names::emailField)->hasActiveFocus());
        s.scene.type(email);
        QTest::keyClick(s.scene.window(), Qt::Key_Return);
        // Return in the e-mail submits whatever the outcome; the session starts only when both
        // fields hold, and focus moves to the first field that fails.
        QVERIFY(s.model->hasSubmitted());
        QCOMPARE(bool(s.store.state()), started);
        QCOMPARE(s.input(Names::nameField)->hasActiveFocus(),
                 focused == QLatin1String(Names::nameField));
        QCOMPARE(s.input(Names::emailField)->hasActiveFocus(),
                 focused == QLatin1String(Names::emailField));
        // A started session has moved the flow on to the duration step.
        if (started)
            QCOMPARE(s.store.path().last(), SessionStep::duration);
    }
};

// QTEST_MAIN builds a GUI application here, which the window needs.
QTEST_MAIN(TestUserInfoView)
#include "tst_UserInfoView.moc"
