/*
 * Tests how FrontCamera behaves without camera hardware, and checks its static helpers.
 * noCameraIsUnavailable runs only where no video input exists. It checks that every call reports
 * unavailable or gives nothing, and that repeated stops are accepted. The data-driven cases pin
 * preferredDeviceIndex, preferredFormatIndex and errorForOpenFailure as functions of their lists
 * or errno values alone. deviceNodeCheck tests checkDeviceNode against a path that is missing and
 * then present.
 */
#include "Services/Camera/FrontCamera.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using Offer = FrontCamera::FormatOffer;
using Position = QCameraDevice::Position;

// These registrations let the list and enum types serve as QTest::addColumn data columns read back
// with QFETCH.
Q_DECLARE_METATYPE(QList<FrontCamera::FormatOffer>)
Q_DECLARE_METATYPE(QList<QCameraDevice::Position>)
Q_DECLARE_METATYPE(CameraError)

class TestFrontCamera : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // This machine has no camera; the booth's camera must say so and keep working.
    void noCameraIsUnavailable() {
        // The test is skipped, not failed, where a camera is present, since start would then open
        // a real device.
        if (!QMediaDevices::videoInputs().isEmpty())
            QSKIP("a camera is attached to this machine");
        QTemporaryDir dir;
        const QString clip = dir.filePath(QStringLiteral("live-photo-1.mp4"));
        FrontCamera camera;
        QVERIFY(!camera.hasCaptureSession());
        const auto started = await(camera.start());
        QVERIFY(!started.has_value());
        QCOMPARE(started.error(), CameraError::unavailable);
        QVERIFY(!camera.hasCaptureSession());

        const auto still = await(camera.capturePhoto());
        QVERIFY(!still.has_value());
        QCOMPARE(still.error(), CameraError::unavailable);

        // With no session, startClip must not create the clip file, and finishClip gives nothing.
        camera.startClip(clip);
        QCOMPARE(await(camera.finishClip()), std::nullopt);
        QVERIFY(!QFile::exists(clip));
        camera.cancelClip();
        camera.stop();
        camera.stop();
        QCOMPARE(await(camera.start()).error(), CameraError::unavailable);
        QTest::qWait(50); // the queued stops run
    }

    void deviceChoice_data() {
        QTest::addColumn<QList<Position>>("positions");
        QTest::addColumn<int>("index");
        // The first front-facing device is chosen; if there is none, index 0 is used, and an empty
        // list gives -1.
        QTest::newRow("none") << QList<Position>{} << -1;
        QTest::newRow("front after back")
            << QList<Position>{Position::BackFace, Position::FrontFace} << 1;
        QTest::newRow("unknown only")
            << QList<Position>{Position::UnspecifiedPosition, Position::UnspecifiedPosition} << 0;
        QTest::newRow("first front of two")
            << QList<Position>{Position::UnspecifiedPosition, Position::FrontFace,
                               Position::FrontFace}
            << 1;
    }

    void deviceChoice() {
        QFETCH(QList<Position>, positions);
        QFETCH(int, index);
        QCOMPARE(FrontCamera::preferredDeviceIndex(positions), index);
    }

    void formatChoice_data() {
        QTest::addColumn<QList<Offer>>("offers");
        QTest::addColumn<int>("index");
        // Only 4:3 sizes count, and -1 keeps the device's default format. A smooth rate ranks
        // first, so 1280 × 960 at 30 fps beats 2592 × 1944 at 15. Size ranks next, and the faster
        // rate settles equal sizes. When no offer is smooth, the largest wins.
        QTest::newRow("no 4:3 keeps the default")
            << QList<Offer>{{QSize(1920, 1080), 30}, {QSize(1280, 720), 30}} << -1;
        QTest::newRow("the 4:3 one")
            << QList<Offer>{{QSize(1920, 1080), 30}, {QSize(640, 480), 30}} << 1;
        QTest::newRow("largest smooth 4:3")
            << QList<Offer>{{QSize(640, 480), 30}, {QSize(1600, 1200), 30}, {QSize(1280, 960), 30}}
            << 1;
        QTest::newRow("smooth beats large")
            << QList<Offer>{{QSize(2592, 1944), 15}, {QSize(1280, 960), 30}} << 1;
        QTest::newRow("large when none is smooth")
            << QList<Offer>{{QSize(640, 480), 15}, {QSize(2592, 1944), 5}} << 1;
        QTest::newRow("faster of the same size")
            << QList<Offer>{{QSize(1280, 960), 25}, {QSize(1280, 960), 30}} << 1;
        QTest::newRow("empty") << QList<Offer>{} << -1;
    }

    void formatChoice() {
        QFETCH(QList<Offer>, offers);
        QFETCH(int, index);
        QCOMPARE(FrontCamera::preferredFormatIndex(offers), index);
    }

    void refusedDeviceNode_data() {
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<CameraError>("error");
        // Permission errors map to denied; a missing device, an absent node or a busy one all map
        // to unavailable.
        QTest::newRow("permission") << EACCES << CameraError::denied;
        QTest::newRow("not permitted") << EPERM << CameraError::denied;
        QTest::newRow("gone") << ENOENT << CameraError::unavailable;
        QTest::newRow("no device") << ENODEV << CameraError::unavailable;
        QTest::newRow("busy") << EBUSY << CameraError::unavailable;
    }

    void refusedDeviceNode() {
        QFETCH(int, errorNumber);
        QFETCH(CameraError, error);
        QCOMPARE(FrontCamera::errorForOpenFailure(errorNumber), error);
    }

    void deviceNodeCheck() {
        QTemporaryDir dir;
        const QString node = dir.filePath(QStringLiteral("video0"));
        // A missing path reports unavailable. Once any file is there, even an empty ordinary one,
        // the check passes with nullopt.
        QCOMPARE(FrontCamera::checkDeviceNode(node), std::optional(CameraError::unavailable));
        QFile file(node);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(FrontCamera::checkDeviceNode(node), std::nullopt);
    }
};

QTEST_MAIN(TestFrontCamera)
#include "tst_FrontCamera.moc"
