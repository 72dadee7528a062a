/*
 * Tests LargeImage::create and LargeImage::read. The images they return must have the requested
 * size and format, pixel data starting on a 4096-byte boundary and rows padded to four bytes. They
 * must also be paintable and behave like any QImage when copied. read must decode into the same
 * pixels as a plain QImageReader. The test images are encoded in memory, so no files are involved.
 */
#include "Shared/LargeImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTest>

// QImage::Format is used as a QTest column type, which needs a registered metatype.
Q_DECLARE_METATYPE(QImage::Format)

namespace {

// Encodes into an in-memory byte array at quality 95. The write result is not checked, so a failed
// encode gives an empty array.
QByteArray encoded(const QImage &image, const char *format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(95);
    writer.write(image);
    return data;
}

// True when the first pixel's address is a multiple of 4096.
bool pageAligned(const QImage &image) {
    return reinterpret_cast<quintptr>(image.constBits()) % 4096 == 0;
}

} // namespace

class TestLargeImage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void createdImagesAreWritableAndOwnTheirMapping_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QImage::Format>("format");
        QTest::newRow("photo RGB32") << QSize(2592, 1944) << QImage::Format_RGB32;
        // Grayscale8 rows 301 wide take 301 bytes, so this row checks that they are padded up to
        // 304.
        QTest::newRow("odd grey rows") << QSize(301, 7) << QImage::Format_Grayscale8;
        QTest::newRow("overlay ARGB32") << QSize(1200, 1800) << QImage::Format_ARGB32;
    }

    void createdImagesAreWritableAndOwnTheirMapping() {
        QFETCH(QSize, size);
        QFETCH(QImage::Format, format);
        QImage image = LargeImage::create(size, format);
        QCOMPARE(image.size(), size);
        QCOMPARE(image.format(), format);
        QVERIFY(pageAligned(image));
        QCOMPARE(image.bytesPerLine() % 4, 0);
        image.fill(Qt::white);
        // The QPainter is a temporary destroyed at the end of the statement, so painting is
        // finished before the pixel is read.
        QPainter(&image).fillRect(QRect(0, 0, 1, 1), Qt::black);
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));
        const QPoint last(size.width() - 1, size.height() - 1);
        QCOMPARE(image.pixelColor(last), QColor(Qt::white));
        // A copy shares the mapping until one of them is written to.
        const QImage copy = image;
        // Writing to image detaches it from copy, so copy keeps the old white pixel.
        image.setPixelColor(last, Qt::black);
        QCOMPARE(copy.pixelColor(last), QColor(Qt::white));
        QCOMPARE(image.pixelColor(last), QColor(Qt::black));
    }

    // A zero-width size or an invalid format gives a null image instead of a mapping.
    void anEmptySizeGivesANullImage() {
        QVERIFY(LargeImage::create(QSize(0, 10), QImage::Format_RGB32).isNull());
        QVERIFY(LargeImage::create(QSize(10, 10), QImage::Format_Invalid).isNull());
    }

    void readingDecodesIntoItsOwnMapping_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QImage::Format>("format");
        QImage colour(640, 480, QImage::Format_RGB32);
        colour.fill(QColor(200, 40, 30));
        QPainter(&colour).fillRect(QRect(320, 0, 320, 480), QColor(20, 60, 210));
        // The expected format follows the source: colour JPEG decodes to RGB32, grey JPEG to
        // Grayscale8, and PNG with alpha to ARGB32.
        QTest::newRow("colour JPEG") << encoded(colour, "jpeg") << QImage::Format_RGB32;
        QTest::newRow("grey JPEG")
            << encoded(colour.convertToFormat(QImage::Format_Grayscale8), "jpeg")
            << QImage::Format_Grayscale8;
        QImage overlay(640, 480, QImage::Format_ARGB32);
        overlay.fill(Qt::transparent);
        QPainter(&overlay).fillRect(QRect(0, 0, 320, 480), QColor(200, 40, 30));
        QTest::newRow("PNG with alpha") << encoded(overlay, "png") << QImage::Format_ARGB32;
    }

    void readingDecodesIntoItsOwnMapping() {
        QFETCH(QByteArray, data);
        QFETCH(QImage::Format, format);
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QImage image = LargeImage::read(reader);
        QCOMPARE(image.size(), QSize(640, 480));
        QCOMPARE(image.format(), format);
        QVERIFY(pageAligned(image));
        // The buffer is rewound so a second, ordinary reader decodes the same bytes. Comparing the
        // two results shows that LargeImage::read keeps the decoded pixels unchanged.
        buffer.seek(0);
        QImageReader plain(&buffer);
        const QImage expected = plain.read();
        QCOMPARE(image, expected);
    }

    // Data that no image plugin recognises must give a null image, not a partly filled one.
    void unreadableDataGivesANullImage() {
        QByteArray data("not an image");
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        QVERIFY(LargeImage::read(reader).isNull());
    }
};

QTEST_MAIN(TestLargeImage)
#include "tst_LargeImage.moc"
