/*
 * Exercises CapturedPhoto's static helpers against real JPEG data built in memory. centerCrop is
 * checked as a pure function on rectangles. save is driven end to end: each case encodes a picture
 * with jpegOf, sometimes adds an Exif orientation with withOrientation, saves it into a
 * QTemporaryDir, and reads the file back to check its size, colours, colour space and encoder
 * quality. The quarters picture has three colour zones, so a wrong rotation or an off-centre crop
 * moves a known colour onto a checked pixel. The value save returns is compared as an image no
 * larger than the side argument; the failure cases check the Failure value and that nothing is
 * left on disk.
 */
#include "Services/Camera/CapturedPhoto.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <limits>

using Failure = CapturedPhoto::Failure;
// Registers Failure as a Qt metatype so values of it can be held in a QVariant.
Q_DECLARE_METATYPE(Failure)

namespace {

// The three colours are far apart in every channel, so near's tolerance of 12 per channel never
// mistakes one for another after JPEG compression.
const QColor red(220, 40, 40);
const QColor green(40, 180, 60);
const QColor blue(40, 70, 220);

// Quality 95 keeps the round trip close on flat colour areas; the buffer writes straight into
// data, which is returned once the writer is done.
QByteArray jpegOf(const QImage &image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    writer.write(image);
    return data;
}

// The JPEG with an Exif block whose orientation tag says how to turn the stored pixels
// upright (6: a quarter turn clockwise, as a portrait shot on a landscape sensor).
QByteArray withOrientation(const QByteArray &jpeg, quint16 orientation) {
    // Builds a minimal TIFF structure holding one directory with a single Orientation entry; be16
    // and be32 write every multi-byte field big-endian so all fields share one byte order.
    QByteArray tiff("MM\x00\x2a\x00\x00\x00\x08", 8);
    const auto be16 = [](quint16 v) {
        QByteArray b(2, '\0');
        qToBigEndian(v, b.data());
        return b;
    };
    const auto be32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToBigEndian(v, b.data());
        return b;
    };
    tiff += be16(1);                          // one entry
    tiff += be16(0x0112) + be16(3) + be32(1); // Orientation, SHORT, count 1
    tiff += be16(orientation) + be16(0);      // the value, padded
    tiff += be32(0);                          // no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // The APP1 length field counts itself plus the payload, hence the added 2: the TIFF part is 8
    // + 2 + 12 + 4 = 26 bytes, the payload 6 + 26 = 32, and the field holds 34.
    const QByteArray segment =
        QByteArray("\xff\xe1", 2) + be16(quint16(payload.size() + 2)) + payload;
    // Splices the segment in right after the two-byte start-of-image marker, ahead of everything
    // the encoder wrote.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// A 400 × 300 picture: red top-left quarter, blue bottom-right quarter, green elsewhere.
QImage quarters() {
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(green);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 200, 150), red);
    painter.fillRect(QRect(200, 150, 200, 150), blue);
    return image;
}

// Allows a difference of 12 levels per channel, enough to absorb JPEG colour drift while still
// telling the test colours apart.
bool near(QColor actual, QColor expected) {
    return std::abs(actual.red() - expected.red()) <= 12 &&
           std::abs(actual.green() - expected.green()) <= 12 &&
           std::abs(actual.blue() - expected.blue()) <= 12;
}

// QImageReader::read gives a null image when the file is missing or can't be decoded, so size
// checks on a failed save compare against an empty size.
QImage readBack(const QString &path) {
    QImageReader reader(path);
    return reader.read();
}

} // namespace

class TestCapturedPhoto : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each expected row keeps the side that limits the aspect and centres the other. For 2:3 of
    // 4032 × 3024 the width is 3024 × 2/3 = 2016 and the left edge (4032 − 2016) / 2 = 1008; for
    // 2:1 the height is 4032 / 2 = 2016 and the top edge 504.
    void centerCropKeepsTheLargestCentredRectangle_data() {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<double>("aspect");
        QTest::addColumn<QRectF>("expected");
        const QRectF picture(0, 0, 4032, 3024);
        QTest::newRow("2:3 of 4032 x 3024") << picture << 2.0 / 3 << QRectF(1008, 0, 2016, 3024);
        QTest::newRow("2:1 of 4032 x 3024") << picture << 2.0 << QRectF(0, 504, 4032, 2016);
        QTest::newRow("4:3 of 4032 x 3024") << picture << 4.0 / 3 << picture;
        // A centred width of 200 spans 60.25 to 260.25; each edge is rounded outward to a whole
        // pixel, giving 60 to 261, so the width is 201.
        QTest::newRow("fractional edges widen outward")
            << QRectF(10.25, 5, 300, 100) << 2.0 << QRectF(60, 5, 201, 100);
        QTest::newRow("odd width, square")
            << QRectF(0, 0, 101, 100) << 1.0 << QRectF(0, 0, 101, 100);
        // A height of 100 centred in 151 starts at 25.5, and widening to whole rows gives 25 to
        // 126, a height of 101; the odd-width row above widens 0.5–100.5 to the full 0–101 the
        // same way.
        QTest::newRow("taller, square") << QRectF(0, 0, 100, 151) << 1.0 << QRectF(0, 25, 100, 101);
        const QRectF fractional(0.5, 0.25, 10.3, 20.7);
        // An aspect that is zero, negative or NaN, and a rect with no width or no height, must
        // come back unchanged, fractional edges included.
        QTest::newRow("aspect 0") << fractional << 0.0 << fractional;
        QTest::newRow("negative aspect") << fractional << -1.5 << fractional;
        QTest::newRow("aspect not a number")
            << fractional << std::numeric_limits<double>::quiet_NaN() << fractional;
        QTest::newRow("zero width") << QRectF(3.5, 2, 0, 10) << 1.0 << QRectF(3.5, 2, 0, 10);
        QTest::newRow("zero height") << QRectF(3.5, 2, 10, 0) << 1.0 << QRectF(3.5, 2, 10, 0);
    }

    void centerCropKeepsTheLargestCentredRectangle() {
        QFETCH(QRectF, rect);
        QFETCH(double, aspect);
        QFETCH(QRectF, expected);
        QCOMPARE(CapturedPhoto::centerCrop(rect, aspect), expected);
    }

    void aQuarterTurnedStillIsSavedUpright() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("raw-photo-1.jpg"));
        // Stored landscape, tagged to be shown turned a quarter clockwise: upright it is
        // 300 × 400, with the stored top-left (red) at the top right.
        const QByteArray still = withOrientation(jpegOf(quarters()), 6);
        const auto saved = CapturedPhoto::save(still, 1.0, path, 600);
        QVERIFY(saved.has_value());
        const QImage photo = readBack(path);
        // The square is cut from the upright picture: 300 × 300, 50 rows off top and bottom.
        QCOMPARE(photo.size(), QSize(300, 300));
        // A clockwise turn sends stored (x, y) to (299 − y, x). Stored red at x 0–199, y 0–149
        // therefore lands at x 150–299, y 0–199, and at y 0–149 after the 50-row crop, which
        // contains (250, 20). Stored blue ends up at x 0–149, y 150–299.
        QVERIFY(near(photo.pixelColor(250, 20), red));
        QVERIFY(near(photo.pixelColor(50, 280), blue));
        QVERIFY(near(photo.pixelColor(50, 20), green));
        // The returned image is the cropped picture at its own 300 × 300, because the side of 600
        // only ever shrinks a picture and never enlarges it.
        QCOMPARE(saved->size(), QSize(300, 300));
    }

    void theSlotsOwnAspectSavesTheWholeStillAsAnSRgbJpeg() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("raw-photo-2.jpg"));
        // An aspect equal to the still's own 4:3 leaves nothing to crop, so the file keeps all 400
        // × 300 pixels and the corners keep their colours.
        const auto saved = CapturedPhoto::save(jpegOf(quarters()), 4.0 / 3, path, 600);
        QVERIFY(saved.has_value());
        const QImage photo = readBack(path);
        QCOMPARE(photo.size(), QSize(400, 300));
        QVERIFY(near(photo.pixelColor(20, 20), red));
        QVERIFY(near(photo.pixelColor(380, 280), blue));
        QCOMPARE(photo.colorSpace(), QColorSpace(QColorSpace::SRgb));
        // Runs ImageMagick's identify to read back the stored format and estimated quality from
        // outside Qt. The test needs identify on the PATH, and it expects quality 92.
        QProcess identify;
        identify.start(QStringLiteral("identify"),
                       {QStringLiteral("-format"), QStringLiteral("%m %Q"), path});
        QVERIFY(identify.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(identify.readAllStandardOutput()).trimmed(),
                 QStringLiteral("JPEG 92"));
    }

    // Each still is saved at its own aspect, so nothing is cropped and only the size limit acts:
    // 1200 × 900 scales by 600 / 1200 to 600 × 450, and 400 × 300 is already within 600 and stays
    // as it is.
    void theThumbnailIsNeverEnlarged_data() {
        QTest::addColumn<QSize>("still");
        QTest::addColumn<double>("side");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("3024 x 3024 to 600") << QSize(3024, 3024) << 600.0 << QSize(600, 600);
        QTest::newRow("400 x 300 stays") << QSize(400, 300) << 600.0 << QSize(400, 300);
        QTest::newRow("1200 x 900 to 600") << QSize(1200, 900) << 600.0 << QSize(600, 450);
    }

    void theThumbnailIsNeverEnlarged() {
        QFETCH(QSize, still);
        QFETCH(double, side);
        QFETCH(QSize, expected);
        QTemporaryDir dir;
        QImage image(still, QImage::Format_RGB32);
        image.fill(green);
        const double aspect = double(still.width()) / still.height();
        const auto saved =
            CapturedPhoto::save(jpegOf(image), aspect, dir.filePath(QStringLiteral("p.jpg")), side);
        QVERIFY(saved.has_value());
        QCOMPARE(saved->size(), expected);
        QVERIFY(near(saved->pixelColor(expected.width() / 2, expected.height() / 2), green));
    }

    // The first save needs sessions/abc created under the temporary dir. The second save, aspect 2
    // of a 200 × 100 still, goes to the same path and must replace the first photo.
    void savingCreatesTheSessionFolderAndReplacesAnOldPhoto() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sessions/abc/raw-photo-1.jpg"));
        QVERIFY(CapturedPhoto::save(jpegOf(quarters()), 1.0, path, 600).has_value());
        QCOMPARE(readBack(path).size(), QSize(300, 300));

        QImage second(200, 100, QImage::Format_RGB32);
        second.fill(blue);
        QVERIFY(CapturedPhoto::save(jpegOf(second), 2.0, path, 600).has_value());
        const QImage replaced = readBack(path);
        QCOMPARE(replaced.size(), QSize(200, 100));
        QVERIFY(near(replaced.pixelColor(100, 50), blue));
        // The folder must hold only that one file afterwards, with nothing else left beside it.
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files),
                 QStringList{QStringLiteral("raw-photo-1.jpg")});
    }

    // Bytes that can't be decoded must give captureFailed before anything reaches the disk:
    // neither the photo nor any other entry may appear in the temporary dir.
    void dataThatIsNoImageFailsAndWritesNothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("raw-photo-1.jpg"));
        const auto saved = CapturedPhoto::save(QByteArray("not a jpeg"), 1.0, path, 600);
        QVERIFY(!saved);
        QCOMPARE(saved.error(), Failure::captureFailed);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{});
    }

    // A plain file named sessions stands where the folder must go, so sessions/abc can't be
    // created and save must report folderFailed.
    void aFolderThatCannotBeMadeIsReported() {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("sessions")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const auto saved = CapturedPhoto::save(
            jpegOf(quarters()), 1.0, dir.filePath(QStringLiteral("sessions/abc/p.jpg")), 600);
        QVERIFY(!saved);
        QCOMPARE(saved.error(), Failure::folderFailed);
    }
};

QTEST_MAIN(TestCapturedPhoto)
#include "tst_CapturedPhoto.moc"
