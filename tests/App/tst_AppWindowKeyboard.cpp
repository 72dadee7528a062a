// KILAPO_TEST_RUN_SERIAL: brings up the on-screen keyboard.
// Runs offscreen: the keyboard serves the active window, which no other test window can take.
#include "App/AppContainer.h"
#include "KilapoQmlModules.h"
#include "support/ObjectNames.h"

#include <QDir>
#include <QGuiApplication>
#include <QInputMethod>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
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

// A form's field, as any screen in the window would have one.
const QByteArray fieldQml = R"QML(
import QtQuick
import Kilapo.DesignSystem
PixelTextField { objectName: "formField"; x: 32; y: 32; width: 600; title: "Nama" }
)QML";

QQuickItem *findItem(QQuickItem *root, const QString &name) {
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// The booth's window holds the one on-screen keyboard: it rises over every layer, at the
// bottom of the window, when a field in any screen takes focus.
class TestAppWindowKeyboard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QCOMPARE(qgetenv("QT_IM_MODULE"), QByteArray("qtvirtualkeyboard")); }

    void focusingAFieldBringsUpTheWindowsKeyboard() {
        QQmlApplicationEngine engine;
        prepareKilapoQmlEngine(engine);
        // Without a container the window shows the database error screen: a layer like any.
        engine.setInitialProperties({
            {QStringLiteral("container"), QVariant::fromValue<AppContainer *>(nullptr)},
            {QStringLiteral("scenePhase"), QVariant()},
            {QStringLiteral("errorMessage"), QStringLiteral("file is not a database")},
        });
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kilapo/App/AppWindow.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->requestActivate();
        QTRY_VERIFY_WITH_TIMEOUT(window->isActive(), busyMachine);

        QQuickItem *keyboard =
            findItem(window->contentItem(), QLatin1String(ObjectNames::App::keyboard));
        QVERIFY(keyboard);
        QVERIFY(!keyboard->property("active").toBool());
        QVERIFY(!keyboard->isVisible());

        QQuickItem *screen =
            findItem(window->contentItem(), QLatin1String(ObjectNames::App::databaseErrorView));
        QVERIFY(screen);
        QQmlComponent component(&engine);
        component.setData(fieldQml, QUrl(QStringLiteral("qrc:/tests/Field.qml")));
        std::unique_ptr<QObject> created(component.create());
        QVERIFY2(created, qPrintable(component.errorString()));
        auto *field = qobject_cast<QQuickItem *>(created.get());
        field->setParentItem(screen);

        const QPointF centre = field->mapToScene({field->width() / 2, field->height() / 2});
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        QQuickItem *input = findItem(field, QLatin1String(ObjectNames::DesignSystem::input));
        QTRY_VERIFY_WITH_TIMEOUT(input->hasActiveFocus(), busyMachine);
        QTRY_VERIFY_WITH_TIMEOUT(keyboard->property("active").toBool(), busyMachine);
        QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::inputMethod()->isVisible(), busyMachine);
        QVERIFY(keyboard->isVisible());

        // In this window, across its width, resting on its bottom edge, over every layer.
        QCOMPARE(keyboard->window(), window);
        QCOMPARE(QGuiApplication::topLevelWindows().size(), 1);
        QCOMPARE(keyboard->width(), qreal(window->width()));
        QTRY_COMPARE_WITH_TIMEOUT(keyboard->y() + keyboard->height(), qreal(window->height()),
                                  busyMachine);
        QVERIFY(keyboard->height() > 0);
        const QPointF keyCentre =
            keyboard->mapToScene({keyboard->width() / 2, keyboard->height() / 2});
        QCOMPARE(window->contentItem()->childAt(keyCentre.x(), keyCentre.y()), keyboard);

        const QString shots = QStringLiteral(KILAPO_BINARY_DIR "/screenshots");
        QDir().mkpath(shots);
        window->grabWindow().save(shots + QStringLiteral("/app-window-keyboard.png"));

        // Focus leaving the field lets the keyboard go.
        input->setFocus(false);
        QGuiApplication::inputMethod()->hide();
        QTRY_VERIFY_WITH_TIMEOUT(!keyboard->property("active").toBool(), busyMachine);
        QTRY_VERIFY_WITH_TIMEOUT(!keyboard->isVisible(), busyMachine);
    }
};

QTEST_MAIN(TestAppWindowKeyboard)
#include "tst_AppWindowKeyboard.moc"
