// KILAPO_TEST_NEEDS_DISPLAY: the camera frame cuts its notches with a shader, which only a
// real OpenGL context runs.
#include "DesignSystem/Foundations/KilapoColor.h"
#include "DesignSystem/Foundations/KilapoFonts.h"
#include "KilapoQmlModules.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

using C = KilapoColor;

// The live-view frame is cut to the notched pixel rectangle: its corners show the page, not
// the camera picture, and its edges carry the ink outline.
class TestCameraFrameNotches : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(KilapoFonts::load()); }

    void cornersAreCut() {
        QQuickView view;
        prepareKilapoQmlEngine(*view.engine());
        view.setInitialProperties({{QStringLiteral("page"), QStringLiteral("camera")}});
        view.setSource(
            QUrl::fromLocalFile(QStringLiteral(KILAPO_SOURCE_DIR) + "/tests/gallery/Gallery.qml"));
        QCOMPARE(view.status(), QQuickView::Ready);
        // Rendered without being shown, so no window of this test covers another test's.
        view.resize(1366, 1024);
        view.create();
        const QImage shot = view.grabWindow();
        QCOMPARE(shot.size(), QSize(1366, 1024));
        const QString dir = QStringLiteral(KILAPO_BINARY_DIR) + "/screenshots";
        QDir().mkpath(dir);
        shot.save(dir + "/controls-camera-gl.png");
        QQuickItem *frame =
            view.rootObject()->findChild<QQuickItem *>(QStringLiteral("cameraFrame"));
        QVERIFY(frame);
        const auto at = [&](QPointF p) {
            const QPointF scene = frame->mapToScene(p);
            return shot.pixelColor(int(scene.x()), int(scene.y()));
        };
        // Each 4 x 4 corner shows the white page; just inside it the outline and the picture.
        for (const QPointF corner :
             {QPointF(1, 1), QPointF(598.5, 1), QPointF(1, 398.5), QPointF(598.5, 398.5)})
            QCOMPARE(at(corner), C::surfaceRaised());
        QCOMPARE(at({5, 0.5}), C::ink());
        QCOMPARE(at({0.5, 5}), C::ink());
        QCOMPARE(at({4.5, 4.5}), C::ink());
        const QColor inside = at({20, 20});
        QVERIFY2(inside == C::accent() || inside == C::primary().shade3, qPrintable(inside.name()));
    }
};

QTEST_MAIN(TestCameraFrameNotches)
#include "tst_CameraFrameNotches.moc"
