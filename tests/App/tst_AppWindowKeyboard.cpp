// KILAPO_TEST_RUN_SERIAL: brings up the on-screen keyboard.
// Runs offscreen: the keyboard serves the active window, which no other test window can take.
#include "App/AppContainer.h"
#include "KilapoQmlModules.h"
#include "support/BoothWindow.h"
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

// A field in a layer that is not on screen yet, as a card's field is while its layer still
// comes in.
const QByteArray appearingFieldQml = R"QML(
import QtQuick
import Kilapo.DesignSystem
Item {
    Item {
        objectName: "appearingLayer"
        anchors.fill: parent
        visible: false
        FlatTextField { objectName: "appearingField"; x: 32; y: 32; width: 400; title: "Password" }
    }
}
)QML";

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

    // A card asks for the keys while it is still appearing: its field keeps the focus, the
    // keyboard is away only while the field is not on screen, and comes up when it shows.
    // Whether the layer shows the moment the keyboard has gone or a while later.
    void aFieldFocusedBeforeItShowsKeepsTheFocus_data() {
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("shows as the keyboard goes") << true;
        QTest::newRow("shows a moment later") << false;
    }

    void aFieldFocusedBeforeItShowsKeepsTheFocus() {
        QFETCH(bool, atOnce);
        BoothWindow window{nullptr, nullptr};
        QVERIFY(window.open());
        QQuickItem *screen = window.host(appearingFieldQml);
        QVERIFY(screen);
        QQuickItem *layer = findItem(screen, QStringLiteral("appearingLayer"));
        QQuickItem *field = findItem(screen, QStringLiteral("appearingField"));
        QVERIFY(layer && field);
        auto *input = field->property("input").value<QQuickItem *>();
        QVERIFY(input);
        QInputMethod *keyboard = QGuiApplication::inputMethod();
        QMetaObject::Connection showing;
        if (atOnce) {
            showing = connect(keyboard, &QInputMethod::visibleChanged, layer, [&] {
                if (!keyboard->isVisible())
                    layer->setVisible(true);
            });
        }
        QVERIFY(QMetaObject::invokeMethod(field, "takeFocus"));
        if (atOnce) {
            QTRY_VERIFY_WITH_TIMEOUT(layer->isVisible(), busyMachine);
            disconnect(showing);
        } else {
            QTest::qWait(300);
            QVERIFY(!window.keyboardShown());
            QVERIFY(input->hasActiveFocus());
            layer->setVisible(true);
        }
        QTRY_VERIFY_WITH_TIMEOUT(window.keyboardShown(), busyMachine);
        QTest::qWait(300);
        QVERIFY(input->hasActiveFocus());
        QVERIFY(window.keyboardShown());
        QTest::keyClick(window.window(), 'a');
        QCOMPARE(input->property("text").toString(), QStringLiteral("a"));
        keyboard->hide();
    }
};

QTEST_MAIN(TestAppWindowKeyboard)
#include "tst_AppWindowKeyboard.moc"
