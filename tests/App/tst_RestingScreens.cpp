// KILAPO_TEST_NEEDS_DISPLAY: the window draws as the booth's does, hills shader included.
// KILAPO_TEST_NEEDS_WIDGETS: the admin cover opens on the dashboard, whose chart needs a
// QApplication.
// KILAPO_TEST_RUN_SERIAL: it counts the frames the window draws; other tests beside it on the
// machine delay loads and timers into the seconds it counts.
#include "App/AppContainer.h"
#include "App/RootViewModel.h"
#include "DesignSystem/Foundations/KilapoFonts.h"
#include "support/CustomerBooth.h"
#include "support/ObjectNames.h"
#include "support/QuickScene.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

const QByteArray rootViewQml = R"QML(
import QtQuick
import Kilapo.App
RootView {}
)QML";

namespace Flow = ObjectNames::SessionFlow;

// Counts the frames the window draws.
class FrameCounter {
public:
    explicit FrameCounter(QQuickWindow *window) {
        m_connection =
            QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] { ++m_frames; });
    }
    ~FrameCounter() { QObject::disconnect(m_connection); }
    FrameCounter(const FrameCounter &) = delete;
    FrameCounter &operator=(const FrameCounter &) = delete;

    // The frames drawn over the next `msecs`.
    int framesOver(int msecs) {
        m_frames = 0;
        QTest::qWait(msecs);
        return m_frames;
    }

    // Whether the window comes to rest within `limit` ms: a whole `quiet` ms without a frame.
    bool comesToRest(int quiet = 1000, int limit = 8000) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < limit) {
            if (framesOver(quiet) == 0)
                return true;
        }
        return false;
    }

private:
    QMetaObject::Connection m_connection;
    int m_frames = 0;
};

// The opacities the item takes over `msecs`, sampled every 50 ms.
std::vector<qreal> opacitiesOver(const QQuickItem *item, int msecs) {
    std::vector<qreal> seen;
    for (int waited = 0; waited < msecs; waited += 50) {
        QTest::qWait(50);
        seen.push_back(item->opacity());
    }
    return seen;
}

bool changes(const std::vector<qreal> &values) {
    return std::any_of(values.begin(), values.end(),
                       [&](qreal value) { return !qFuzzyCompare(value, values.front()); });
}

// Every QML timer and Qt Quick animation in the item's tree.
std::vector<QPointer<QObject>> clocksIn(QQuickItem *item) {
    std::vector<QPointer<QObject>> clocks;
    for (QObject *object : item->findChildren<QObject *>()) {
        if (object->inherits("QQmlTimer") || object->inherits("QQuickAbstractAnimation"))
            clocks.emplace_back(object);
    }
    return clocks;
}

bool anyRuns(const std::vector<QPointer<QObject>> &clocks) {
    return std::any_of(clocks.begin(), clocks.end(), [](const QPointer<QObject> &clock) {
        return clock && clock->property("running").toBool();
    });
}

} // namespace

// Nothing moves where nobody sees it: a covered or popped screen stops its timers and
// animations, and a window where nothing visible moves draws no frames.
class TestRestingScreens : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(KilapoFonts::load()); }

    void standbyPulseRestsUnderTheAdminArea() {
        CustomerBooth booth;
        booth.db.exec(QStringLiteral("INSERT INTO settings VALUES ('setup_completed', '1')"));
        QuickScene scene;
        QVERIFY2(
            scene.load(rootViewQml, {{"container", QVariant::fromValue(booth.container.get())}}),
            qPrintable(scene.errorString()));
        QTRY_VERIFY(scene.isShown(QLatin1String(Flow::standbyView)));
        QQuickItem *prompt = scene.find(QLatin1String(Flow::standbyPrompt));
        QObject *pulse = scene.find(QLatin1String(Flow::standbyView))
                             ->findChild<QObject *>(QLatin1String(Flow::promptPulse));
        QVERIFY(prompt && pulse);
        FrameCounter counter(scene.window());
        QVERIFY(pulse->property("running").toBool());
        QVERIFY(changes(opacitiesOver(prompt, 500)));
        QVERIFY(counter.framesOver(500) > 0);

        auto *model = scene.find(QLatin1String(ObjectNames::App::rootView))
                          ->property("model")
                          .value<RootViewModel *>();
        model->openGuard();
        model->unlock();
        QTRY_VERIFY(scene.isShown(QLatin1String(ObjectNames::AdminShell::adminShell)));
        // Under the cover the standby is hidden, and its pulse holds still.
        QTRY_VERIFY(!pulse->property("running").toBool());
        QVERIFY(!scene.find(QLatin1String(Flow::standbyView))->isVisible());
        QVERIFY(!changes(opacitiesOver(prompt, 500)));
        // Once the dashboard has loaded and drawn, nothing moves: the window draws nothing.
        QVERIFY2(counter.comesToRest(), "the admin area keeps drawing frames");
        QCOMPARE(counter.framesOver(1000), 0);

        scene.click(QLatin1String(ObjectNames::App::exitAdminButton));
        QTRY_VERIFY(!scene.find(QLatin1String(ObjectNames::AdminShell::adminShell)));
        QTRY_VERIFY(scene.isShown(QLatin1String(Flow::standbyView)));
        QVERIFY(pulse->property("running").toBool());
        // It starts again bright, then dims.
        const std::vector<qreal> again = opacitiesOver(prompt, 600);
        QVERIFY(changes(again));
        QVERIFY(*std::min_element(again.begin(), again.end()) < 0.9);
        QVERIFY(counter.framesOver(500) > 0);
    }

    // A screen the stack covers stops its clocks, a popped one has none left running, and a
    // customer screen where nothing moves draws nothing.
    void coveredAndPoppedScreensStopTheirClocks() {
        CustomerBooth booth;
        CustomerScreenFactory factory(booth.container.get());
        QuickScene scene;
        QVERIFY2(scene.load(R"QML(
import QtQuick
import Kilapo.Features.SessionFlow
CustomerFlowView {}
)QML",
                            {{QStringLiteral("screens"),
                              QVariant::fromValue(static_cast<QObject *>(&factory))}}),
                 qPrintable(scene.errorString()));
        QTRY_VERIFY(scene.isShown(QLatin1String(Flow::standbyView)));
        QObject *pulse = scene.find(QLatin1String(Flow::standbyView))
                             ->findChild<QObject *>(QLatin1String(Flow::promptPulse));
        QVERIFY(pulse);

        // A paid session on the frame screen: its session timer ticks once a second.
        booth.walkTo(SessionStep::frame);
        QTRY_VERIFY(scene.isShown(QLatin1String(ObjectNames::FrameSelection::frameSelectionView)));
        QTRY_VERIFY(!pulse->property("running").toBool()); // standby lies covered
        QQuickItem *frameScreen =
            scene.find(QLatin1String(ObjectNames::FrameSelection::frameSelectionView));
        const std::vector<QPointer<QObject>> frameClocks = clocksIn(frameScreen);
        QTRY_VERIFY(anyRuns(frameClocks));

        // Covered by the capture screen, the frame screen's clocks stop.
        booth.moveOn();
        QTRY_VERIFY(scene.isShown(QLatin1String(ObjectNames::Capture::captureView)));
        QTRY_VERIFY(!frameScreen->isVisible());
        QVERIFY(!anyRuns(frameClocks));
        QQuickItem *captureScreen = scene.find(QLatin1String(ObjectNames::Capture::captureView));
        const std::vector<QPointer<QObject>> captureClocks = clocksIn(captureScreen);
        QTRY_VERIFY(anyRuns(captureClocks));

        // Popped back to standby: none of the popped screens' clocks runs on, and the pulse
        // starts again.
        booth.store.reset();
        QTRY_VERIFY(scene.isShown(QLatin1String(Flow::standbyView)));
        QTRY_VERIFY(!anyRuns(frameClocks));
        QTRY_VERIFY(!anyRuns(captureClocks));
        QVERIFY(pulse->property("running").toBool());

        // The details screen with nothing typed: nothing on it moves, so nothing is drawn.
        booth.store.beginSession();
        QTRY_VERIFY(scene.isShown(QLatin1String(ObjectNames::UserInfo::userInfoView)));
        FrameCounter counter(scene.window());
        QVERIFY2(counter.comesToRest(), "the details screen keeps drawing frames");
    }
};

QTEST_MAIN(TestRestingScreens)
#include "tst_RestingScreens.moc"
