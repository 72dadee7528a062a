/*
 * Checks colour-matrix filters against a reference worked out in doubles. The tests build
 * ColorMatrix values directly or look filters up by id with PhotoFilter::with, compare their rows,
 * and run apply over generated images. The helpers in the unnamed namespace form that reference:
 * row reads one matrix row, transform multiplies an RGBA colour in 0…1 and adds each offset
 * divided by 255, and expectedPixel rounds and clamps the result to 8 bits. Images come from a
 * seeded generator, so every run sees the same pixels, and results must match exactly or within
 * one step per channel. Further tests cover id lookup, mirroring, kept pixel layouts, reuse of the
 * caller's buffer and threading.
 */
#include "Shared/ColorMatrix.h"
#include "Shared/PhotoFilter.h"

#include <QColor>
#include <QRandomGenerator>
#include <QTest>

#include <array>
#include <cmath>

// Both types serve as QTest data columns read with QFETCH, which requires them to be registered as
// metatypes.
Q_DECLARE_METATYPE(ColorMatrix)
Q_DECLARE_METATYPE(QImage::Format)

namespace {

using M = ColorMatrix;
using Row = std::array<double, 5>;

// Copies row i: the coefficients for red, green, blue and alpha in columns 0 to 3, then the offset
// in column 4, given in 0…255 units.
Row row(const ColorMatrix &m, int i) {
    return {m.at(i, 0), m.at(i, 1), m.at(i, 2), m.at(i, 3), m.at(i, 4)};
}

// Uses an absolute tolerance of 1e-9, so only float rounding passes, such as 0.2126 + 0.7874 × 3
// computed in a different order.
bool near(double a, double b) {
    return std::abs(a - b) < 1e-9;
}

// Returns false at the first of the five entries that differs by 1e-9 or more.
bool sameRow(const Row &actual, const Row &expected) {
    for (int k = 0; k < 5; ++k)
        if (!near(actual[k], expected[k]))
            return false;
    return true;
}

// Formats a row as UTF-8 bytes so that COMPARE_ROW can join two rows into QVERIFY2's failure
// message.
QByteArray describe(const Row &r) {
    return QStringLiteral("(%1, %2, %3, %4, %5)")
        .arg(r[0])
        .arg(r[1])
        .arg(r[2])
        .arg(r[3])
        .arg(r[4])
        .toUtf8();
}

// On a mismatch, prints both rows instead of a bare false.
#define COMPARE_ROW(actual, expected)                                                              \
    QVERIFY2(sameRow(actual, expected), describe(actual) + " != " + describe(expected))

// The matrix applied in doubles to a colour given in 0…1, without clamping.
std::array<double, 4> transform(const ColorMatrix &m, std::array<double, 4> c) {
    // Each output channel is row i's dot product with the colour, plus the row's offset scaled
    // from 0…255 to 0…1. For example, invert's red row on white gives −1 × 1 + 255 / 255 = 0.
    std::array<double, 4> out{};
    for (int i = 0; i < 4; ++i)
        out[i] = m.at(i, 0) * c[0] + m.at(i, 1) * c[1] + m.at(i, 2) * c[2] + m.at(i, 3) * c[3] +
                 m.at(i, 4) / 255;
    return out;
}

// What a filtered 8-bit pixel must be: the matrix in doubles, rounded, clamped.
QRgb expectedPixel(const ColorMatrix &m, QRgb in) {
    // Channels are turned into fractions first, so the coefficients act on 0…1 while transform
    // divides the offsets by 255.
    const std::array<double, 4> c =
        transform(m, {qRed(in) / 255.0, qGreen(in) / 255.0, qBlue(in) / 255.0, qAlpha(in) / 255.0});
    std::array<int, 4> b{};
    // Rounds half up with floor(x + 0.5) and only then clamps. For example, 2 × 200 = 400 becomes
    // 255 instead of wrapping, and any negative value becomes 0.
    for (int i = 0; i < 4; ++i)
        b[i] = int(std::clamp(std::floor(c[i] * 255 + 0.5), 0.0, 255.0));
    return qRgba(b[0], b[1], b[2], b[3]);
}

// Returns the largest absolute gap over the four channels. The tests accept at most 1, leaving
// room for the filter's own rounding.
int largestDifference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

// Seeding the generator makes a given seed always yield the same image. When opaque is set, the
// alpha byte is forced to 255; otherwise alpha is as random as the colour.
QImage randomImage(int width, int height, bool opaque, quint32 seed) {
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const quint32 v = random.generate();
            // In ARGB32 the top byte of the pixel value is alpha, so OR-ing in 0xff000000 makes
            // the pixel opaque.
            image.setPixel(x, y, opaque ? (v | 0xff000000u) : v);
        }
    return image;
}

// Defaults to RGB32, the four-byte layout that keeps no alpha.
QImage filled(int width, int height, QRgb colour, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    image.fill(QColor::fromRgba(colour));
    return image;
}

} // namespace

// Each private slot is a test run by QTest. A slot whose name ends in _data supplies rows, and the
// slot of the same name without the suffix runs once per row.
class TestPhotoFilter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parametricMatrices() {
        // value() throws if the filter found has no matrix, which would fail the test.
        const ColorMatrix mono = PhotoFilter::with(QStringLiteral("grayscale")).matrix.value();
        // All three colour rows share weights that sum to 1, so every channel gets the same grey
        // and white stays white. The alpha row passes alpha through.
        for (int i = 0; i < 3; ++i)
            COMPARE_ROW(row(mono, i), (Row{0.2126, 0.7152, 0.0722, 0, 0}));
        COMPARE_ROW(row(mono, 3), (Row{0, 0, 0, 1, 0}));

        // Invert negates each colour and adds 255, which transform turns into 1, so each channel c
        // becomes 1 − c.
        const ColorMatrix noir = PhotoFilter::with(QStringLiteral("invert")).matrix.value();
        COMPARE_ROW(row(noir, 0), (Row{-1, 0, 0, 0, 255}));
        COMPARE_ROW(row(noir, 1), (Row{0, -1, 0, 0, 255}));
        COMPARE_ROW(row(noir, 2), (Row{0, 0, -1, 0, 255}));
        QCOMPARE(noir.at(0, 4) / 255, 1.0);

        // The Vivid row equals the saturate formula checked below, evaluated at 2: 0.2126 + 0.7874
        // × 2 = 1.7874 and 0.7152 − 0.7152 × 2 = −0.7152.
        const ColorMatrix vivid = PhotoFilter::with(QStringLiteral("saturate")).matrix.value();
        COMPARE_ROW(row(vivid, 0), (Row{1.7874, -0.7152, -0.0722, 0, 0}));
        COMPARE_ROW(row(vivid, 3), (Row{0, 0, 0, 1, 0}));

        COMPARE_ROW(row(M::sepia(1), 1), (Row{0.349, 0.686, 0.168, 0, 0}));
        // contrast(c) scales each channel by c and adds (1 − c) × 127.5. At 0.5 that offset is
        // 63.75, which keeps mid-grey 127.5 in place.
        COMPARE_ROW(row(M::contrast(0.5), 2), (Row{0, 0, 0.5, 0, 63.75}));
        COMPARE_ROW(row(M::brightness(1.5), 0), (Row{1.5, 0, 0, 0, 0}));
        // The W3C hue rotation by 90 degrees: c = 0, s = 1.
        COMPARE_ROW(row(M::hueRotate(90), 0), (Row{0, 0, 1, 0, 0}));
        // Each colour row of the turn still sums to 1 (0.356 + 0.855 − 0.211, and −0.574 + 1.43 +
        // 0.144), so grey stays grey.
        COMPARE_ROW(row(M::hueRotate(90), 1), (Row{0.356, 0.855, -0.211, 0, 0}));
        COMPARE_ROW(row(M::hueRotate(90), 2), (Row{-0.574, 1.43, 0.144, 0, 0}));
    }

    // Grayscale, sepia and invert amounts are held to 0…1, so 3 acts as 1 and a negative amount as
    // 0, which is the identity. Saturate, contrast and brightness are only held at 0 from below.
    void argumentsAreClamped_data() {
        QTest::addColumn<ColorMatrix>("actual");
        QTest::addColumn<ColorMatrix>("expected");
        QTest::newRow("grayscale above 1") << M::grayscale(3) << M::grayscale(1);
        QTest::newRow("grayscale below 0") << M::grayscale(-2) << M::identity();
        QTest::newRow("sepia above 1") << M::sepia(1.5) << M::sepia(1);
        QTest::newRow("invert below 0") << M::invert(-1) << M::identity();
        QTest::newRow("saturate below 0") << M::saturate(-4) << M::saturate(0);
        QTest::newRow("contrast below 0") << M::contrast(-1) << M::contrast(0);
        QTest::newRow("brightness below 0") << M::brightness(-1) << M::brightness(0);
    }

    // Compares whole matrices through ColorMatrix's equality operator.
    void argumentsAreClamped() {
        QFETCH(ColorMatrix, actual);
        QFETCH(ColorMatrix, expected);
        QCOMPARE(actual, expected);
    }

    // Arguments above 1 keep their value. saturate(3) starts its red row with 0.2126 + 2.3622 =
    // 2.5748, contrast(2) adds (1 − 2) × 127.5 = −127.5, and brightness(4) is a plain 4 on the
    // diagonal.
    void unboundedArgumentsKeepTheirValue() {
        COMPARE_ROW(row(M::saturate(3), 0),
                    (Row{0.2126 + 0.7874 * 3, 0.7152 - 0.7152 * 3, 0.0722 - 0.0722 * 3, 0, 0}));
        COMPARE_ROW(row(M::contrast(2), 0), (Row{2, 0, 0, 0, -127.5}));
        COMPARE_ROW(row(M::brightness(4), 1), (Row{0, 4, 0, 0, 0}));
    }

    void chainedOffsets_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<double>("offset");
        QTest::newRow("dramatic") << "dramatic" << -63.75;
        QTest::newRow("vintage") << "vintage" << 12.75;
        QTest::newRow("fade") << "fade" << 28.05;
    }

    // Each chained filter must give its three colour rows one shared offset and leave the alpha
    // row's offset at 0, so it shifts colour but never alpha.
    void chainedOffsets() {
        QFETCH(QString, id);
        QFETCH(double, offset);
        const ColorMatrix m = PhotoFilter::with(id).matrix.value();
        // Compares within 1e-9 because the offsets come out of matrix products. On failure, the
        // message shows the value found.
        for (int i = 0; i < 3; ++i)
            QVERIFY2(near(m.at(i, 4), offset), QByteArray::number(m.at(i, 4)));
        QCOMPARE(m.at(3, 4), 0.0);
    }

    void afterAppliesTheArgumentFirst() {
        // Invert, then double: white → black → black; black → white → 2 (clamped later).
        const ColorMatrix m = M::brightness(2).after(M::invert(1));
        // a.after(b) is the product a × b, so b acts first. Doubling the invert row (−1, …, 255)
        // therefore gives (−2, …, 510).
        COMPARE_ROW(row(m, 0), (Row{-2, 0, 0, 0, 510}));
        const ColorMatrix other = M::invert(1).after(M::brightness(2));
        // Inverting the doubled colour negates the 2 and keeps a bare 255, since brightness adds
        // no offset.
        COMPARE_ROW(row(other, 0), (Row{-2, 0, 0, 0, 255}));
        QCOMPARE(M::identity().after(M::sepia(1)), M::sepia(1));
        // An empty chain is the identity. chain lists the matrices in the order they act, so the
        // first one listed is the argument of after.
        QCOMPARE(M::chain({}), M::identity());
        QCOMPARE(M::chain({M::sepia(1), M::invert(1)}), M::invert(1).after(M::sepia(1)));
    }

    void chainOrderOnWhite() {
        const ColorMatrix sepiaThenInvert = M::chain({M::sepia(1), M::invert(1)});
        // On white, sepia's rows sum to 1.351, 1.203 and 0.937, and invert maps each to 1 minus
        // that, leaving two channels below 0 in doubles.
        const auto white = transform(sepiaThenInvert, {1, 1, 1, 1});
        QVERIFY(near(white[0], -0.351));
        QVERIFY(near(white[1], -0.203));
        QVERIFY(near(white[2], 0.063));

        const PhotoFilter first{QStringLiteral("a"), QStringLiteral("a"), sepiaThenInvert};
        const QImage out1 = first.apply(filled(3, 2, 0xffffffff), false);
        // 0.063 × 255 = 16.065: the clamp only touches what left 0…1.
        QCOMPARE(out1.pixel(1, 1), qRgb(0, 0, 16));

        const PhotoFilter second{QStringLiteral("b"), QStringLiteral("b"),
                                 M::chain({M::invert(1), M::sepia(1)})};
        // Inverting first turns white to black, and sepia has no offset to add to black, so every
        // channel stays 0.
        QCOMPARE(second.apply(filled(3, 2, 0xffffffff), false).pixel(2, 0), qRgb(0, 0, 0));
    }

    void noWrapAround_data() {
        QTest::addColumn<ColorMatrix>("matrix");
        QTest::addColumn<QRgb>("input");
        QTest::addColumn<QRgb>("output");
        // 200 × 2 = 400 and 130 × 2 = 260 must stop at 255 rather than wrapping past 8 bits, while
        // 10 × 2 = 20 passes unchanged.
        QTest::newRow("bright past 1")
            << M::brightness(2) << qRgb(200, 130, 10) << qRgb(255, 255, 20);
        // contrast(3) adds (1 − 3) × 127.5 = −255. So 10 and 60 land below 0 and clamp there,
        // while 128 × 3 − 255 = 129.
        QTest::newRow("dark past 0") << M::contrast(3) << qRgb(10, 60, 128) << qRgb(0, 0, 129);
        // On pure red, the red row gives 1.7874, well above 1, which must still come out as 255.
        QTest::newRow("vivid both ways") << M::saturate(2) << qRgb(255, 0, 0) << qRgb(255, 0, 0);
        // Inverting and then multiplying by 100 gives 100 × (1 − c). So 0 gives 100 and clamps to
        // 255, 255 gives 0, and 254 gives 100 / 255, which is exactly 100 once scaled to 8 bits.
        QTest::newRow("offset far above") << M::chain({M::invert(1), M::brightness(100)})
                                          << qRgb(0, 255, 254) << qRgb(255, 0, 100);
    }

    void noWrapAround() {
        QFETCH(ColorMatrix, matrix);
        QFETCH(QRgb, input);
        QFETCH(QRgb, output);
        const PhotoFilter filter{QStringLiteral("t"), QStringLiteral("t"), matrix};
        // Wide enough to pass through both the eight-pixel steps and the single pixels.
        const QImage out = filter.apply(filled(19, 1, input), false);
        // Checks every one of the 19 pixels: two groups of eight, then 3 left over.
        for (int x = 0; x < out.width(); ++x)
            QCOMPARE(out.pixel(x, 0), output);
    }

    // Lookup is exact and case-sensitive. "Sepia", an unknown id, an empty string and no id at all
    // each fall back to none, named Normal.
    void withId_data() {
        QTest::addColumn<std::optional<QString>>("id");
        QTest::addColumn<QString>("expectedId");
        QTest::addColumn<QString>("expectedName");
        QTest::newRow("sepia") << std::optional<QString>(QStringLiteral("sepia")) << "sepia"
                               << "Sepia";
        QTest::newRow("fade") << std::optional<QString>(QStringLiteral("fade")) << "fade"
                              << "Fade";
        QTest::newRow("case differs") << std::optional<QString>(QStringLiteral("Sepia")) << "none"
                                      << "Normal";
        QTest::newRow("unknown") << std::optional<QString>(QStringLiteral("unknown")) << "none"
                                 << "Normal";
        QTest::newRow("empty") << std::optional<QString>(QString()) << "none"
                               << "Normal";
        QTest::newRow("absent") << std::optional<QString>() << "none"
                                << "Normal";
    }

    void withId() {
        QFETCH(std::optional<QString>, id);
        QFETCH(QString, expectedId);
        QFETCH(QString, expectedName);
        const PhotoFilter filter = PhotoFilter::with(id);
        QCOMPARE(filter.id, expectedId);
        QCOMPARE(filter.name, expectedName);
        // Only none lacks a matrix; every other id that is found must carry one.
        QCOMPARE(filter.matrix.has_value(), expectedId != QLatin1String("none"));
    }

    void allInOrder() {
        QStringList ids, names;
        // all() must list the ten filters in this order, with none first.
        for (const PhotoFilter &f : PhotoFilter::all()) {
            ids << f.id;
            names << f.name;
        }
        QCOMPARE(ids, (QStringList{"none", "grayscale", "sepia", "invert", "saturate", "warm",
                                   "cool", "vintage", "dramatic", "fade"}));
        QCOMPARE(names, (QStringList{"Normal", "Mono", "Sepia", "Noir", "Vivid", "Warm", "Cool",
                                     "Vintage", "Dramatic", "Fade"}));
        // Warm and cool are defined by their chains: saturation acts first, then a hue turn of −15
        // or +15 degrees.
        QCOMPARE(PhotoFilter::with(QStringLiteral("warm")).matrix,
                 M::chain({M::saturate(1.5), M::hueRotate(-15)}));
        QCOMPARE(PhotoFilter::with(QStringLiteral("cool")).matrix,
                 M::chain({M::saturate(1.2), M::hueRotate(15)}));
    }

    // Equality and qHash look only at the id. The same id with a different name and matrix is
    // equal; a different id with the same name and matrix is not.
    void equalityFollowsTheId() {
        const PhotoFilter a{QStringLiteral("sepia"), QStringLiteral("One"), M::identity()};
        const PhotoFilter b{QStringLiteral("sepia"), QStringLiteral("Two"), std::nullopt};
        const PhotoFilter c{QStringLiteral("fade"), QStringLiteral("One"), M::identity()};
        QVERIFY(a == b);
        QCOMPARE(qHash(a), qHash(b));
        QVERIFY(!(a == c));
    }

    // With no matrix and no mirror, apply hands back the image itself. An equal cacheKey shows
    // that no copy was made.
    void normalPassesTheImageThrough() {
        const QImage image = randomImage(5, 3, true, 7);
        const PhotoFilter normal = PhotoFilter::with(std::nullopt);
        QCOMPARE(normal.apply(image, false).cacheKey(), image.cacheKey());

        // Mirroring is horizontal: column x of the result is column 4 − x of the 5-wide input,
        // with rows unchanged.
        const QImage flipped = normal.apply(image, true);
        QCOMPARE(flipped.size(), image.size());
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                QCOMPARE(flipped.pixel(x, y), image.pixel(4 - x, y));
    }

    // Inverting red gives cyan and inverting blue gives yellow. With the mirror, column 0 holds
    // the inverted right-hand pixel.
    void mirrorComesAfterTheColour() {
        QImage image(2, 1, QImage::Format_RGB32);
        image.setPixel(0, 0, qRgb(255, 0, 0));
        image.setPixel(1, 0, qRgb(0, 0, 255));
        const QImage out = PhotoFilter::with(QStringLiteral("invert")).apply(image, true);
        QCOMPARE(out.size(), QSize(2, 1));
        QCOMPARE(out.pixel(0, 0), qRgb(255, 255, 0));
        QCOMPARE(out.pixel(1, 0), qRgb(0, 255, 255));
    }

    // Every filter against the matrix worked in doubles, over widths that exercise the
    // vector steps, the leftover pixels and the mirror, in each pixel layout.
    void matchesTheMatrix_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<bool>("mirrored");
        const QList<QPair<const char *, QImage::Format>> formats{
            {"rgb32", QImage::Format_RGB32},
            {"argb32", QImage::Format_ARGB32},
            {"argb32pm", QImage::Format_ARGB32_Premultiplied},
            {"rgba8888", QImage::Format_RGBA8888},
            {"rgbx8888", QImage::Format_RGBX8888},
            {"rgb888", QImage::Format_RGB888},
        };
        // Adds one row per filter, layout and mirror setting: ten filters × six layouts × two
        // settings = 120 rows.
        for (const PhotoFilter &filter : PhotoFilter::all())
            for (const auto &[formatName, format] : formats)
                for (bool mirrored : {false, true})
                    QTest::addRow("%s %s%s", qPrintable(filter.id), formatName,
                                  mirrored ? " mirrored" : "")
                        << filter.id << format << mirrored;
    }

    void matchesTheMatrix() {
        QFETCH(QString, id);
        QFETCH(QImage::Format, format);
        QFETCH(bool, mirrored);
        const PhotoFilter filter = PhotoFilter::with(id);
        const ColorMatrix matrix = filter.matrix.value_or(M::identity());
        // These three layouts carry no alpha, so their random source pixels are made opaque.
        const bool opaque = format == QImage::Format_RGB32 || format == QImage::Format_RGBX8888 ||
                            format == QImage::Format_RGB888;
        // Widths below, at and just past eight, two full groups of eight, and 23 = 16 + 7
        // leftovers. Seeding with the width keeps each width's image fixed.
        for (int width : {1, 7, 8, 9, 16, 23}) {
            const QImage image =
                randomImage(width, 3, opaque, quint32(width)).convertToFormat(format);
            // The reference reads the image back as ARGB32, so premultiplied and three-byte
            // layouts are compared through the same unpremultiplied values.
            const QImage reference = image.convertToFormat(QImage::Format_ARGB32);
            // Once into a new buffer (the caller keeps its image), once in the image's own.
            const QImage copied =
                filter.apply(image, mirrored).convertToFormat(QImage::Format_ARGB32);
            // copy() gives a buffer that nothing else shares, and the result filtered in that
            // buffer must equal the copied one.
            const QImage inPlace =
                filter.apply(image.copy(), mirrored).convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(copied.size(), image.size());
            QCOMPARE(inPlace, copied);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < width; ++x) {
                    const QRgb expected = expectedPixel(matrix, reference.pixel(x, y));
                    // When mirrored, the filtered source pixel x appears at width − 1 − x.
                    const QRgb actual = copied.pixel(mirrored ? width - 1 - x : x, y);
                    // Allows one step per channel between the filter's arithmetic and the
                    // reference in doubles.
                    QVERIFY2(largestDifference(expected, actual) <= 1,
                             qPrintable(QStringLiteral("width %1 at %2,%3: %4 vs %5")
                                            .arg(width)
                                            .arg(x)
                                            .arg(y)
                                            .arg(actual, 8, 16)
                                            .arg(expected, 8, 16)));
                }
        }
    }

    // The result keeps its layout unless its data call for another. Premultiplied comes back
    // unpremultiplied, and opaque RGB32 becomes ARGB32 once the matrix scales alpha.
    void keepsTheImageFormat_data() {
        QTest::addColumn<QImage::Format>("input");
        QTest::addColumn<ColorMatrix>("matrix");
        QTest::addColumn<QImage::Format>("output");
        QTest::newRow("jpeg-like stays opaque")
            << QImage::Format_RGB32 << M::sepia(1) << QImage::Format_RGB32;
        QTest::newRow("alpha stays")
            << QImage::Format_ARGB32 << M::sepia(1) << QImage::Format_ARGB32;
        QTest::newRow("premultiplied is undone")
            << QImage::Format_ARGB32_Premultiplied << M::sepia(1) << QImage::Format_ARGB32;
        QTest::newRow("byte order kept")
            << QImage::Format_RGBA8888 << M::sepia(1) << QImage::Format_RGBA8888;
        ColorMatrix halfAlpha = M::identity();
        // Only entry 18 differs from the identity, and alpha 255 comes out as 128, so this entry
        // scales alpha by alpha.
        halfAlpha.values[18] = 0.5;
        QTest::newRow("opaque gains alpha")
            << QImage::Format_RGB32 << halfAlpha << QImage::Format_ARGB32;
    }

    void keepsTheImageFormat() {
        QFETCH(QImage::Format, input);
        QFETCH(ColorMatrix, matrix);
        QFETCH(QImage::Format, output);
        const PhotoFilter filter{QStringLiteral("t"), QStringLiteral("t"), matrix};
        QImage image = filled(9, 2, qRgba(10, 20, 30, 255), input);
        const QImage out = filter.apply(image, false);
        QCOMPARE(out.format(), output);
        // Checks a middle pixel of the second row against the reference in doubles.
        QCOMPARE(out.pixel(4, 1), expectedPixel(matrix, qRgba(10, 20, 30, 255)));
    }

    // The caller still holds the image, so apply must write to another buffer and leave the input
    // as it was.
    void sharedImagesAreLeftAlone() {
        const QImage image = randomImage(64, 9, true, 5).convertToFormat(QImage::Format_RGB32);
        const QImage before = image.copy();
        const PhotoFilter sepia = PhotoFilter::with(QStringLiteral("sepia"));
        const QImage out = sepia.apply(image, true);
        QCOMPARE(image, before);
        QVERIFY(out.constBits() != image.constBits());
    }

    void unsharedImagesAreFilteredInTheirOwnBuffer() {
        QImage image = randomImage(64, 9, true, 5).convertToFormat(QImage::Format_RGB32);
        const QImage expected = PhotoFilter::with(QStringLiteral("sepia")).apply(image, true);
        // Takes the buffer address before the move, because the moved-from image no longer reports
        // it.
        const uchar *buffer = image.constBits();
        // Moving the only holder in lets apply filter in that same buffer, and the result must
        // equal the one filtered into a new buffer.
        const QImage out = PhotoFilter::with(QStringLiteral("sepia")).apply(std::move(image), true);
        QCOMPARE(out.constBits(), buffer);
        QCOMPARE(out, expected);

        // A matrix that sets alpha turns the opaque buffer into one with alpha, still in place.
        ColorMatrix halfAlpha = M::identity();
        // In the last check, 255 × 0.5 = 127.5 rounds up to 128.
        halfAlpha.values[18] = 0.5;
        QImage opaque = filled(9, 2, qRgb(10, 20, 30));
        const uchar *opaqueBuffer = opaque.constBits();
        const QImage translucent =
            PhotoFilter{QStringLiteral("t"), QStringLiteral("t"), halfAlpha}.apply(
                std::move(opaque), false);
        // RGB32 and ARGB32 both use four bytes per pixel, so the same buffer can hold the result
        // once alpha is written.
        QCOMPARE(translucent.constBits(), opaqueBuffer);
        QCOMPARE(translucent.format(), QImage::Format_ARGB32);
        QCOMPARE(translucent.pixel(3, 1), qRgba(10, 20, 30, 128));
    }

    void largeCoefficientsStayExact() {
        // Coefficients beyond 16-bit fixed point take the float path.
        const ColorMatrix matrix = M::chain({M::saturate(400), M::brightness(0.01)});
        // saturate(400) puts 0.2126 + 0.7874 × 400 = 315.17 on the red diagonal, and
        // brightness(0.01) scales that to about 3.15 in the product.
        const PhotoFilter filter{QStringLiteral("t"), QStringLiteral("t"), matrix};
        const QImage image = randomImage(17, 4, true, 3);
        const QImage out = filter.apply(image, false);
        // Holds every pixel of the 17 × 4 image to within one step of the reference.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 17; ++x)
                QVERIFY(largestDifference(out.pixel(x, y),
                                          expectedPixel(matrix, image.pixel(x, y))) <= 1);
    }

    void threadsAgreeWithOneThread() {
        // The width 1031 leaves 7 pixels after 128 groups of eight on each of the 700 rows.
        const QImage image = randomImage(1031, 700, true, 11).convertToFormat(QImage::Format_RGB32);
        const PhotoFilter vintage = PhotoFilter::with(QStringLiteral("vintage"));
        for (bool mirrored : {false, true}) {
            const QImage one = vintage.apply(image, mirrored, PhotoFilter::Threads::one);
            // The single-thread result is the yardstick for both the new-buffer and the in-place
            // run with all threads.
            const QImage all = vintage.apply(image, mirrored, PhotoFilter::Threads::all);
            const QImage allInPlace =
                vintage.apply(image.copy(), mirrored, PhotoFilter::Threads::all);
            QCOMPARE(all, one);
            QCOMPARE(allInPlace, one);
            // The filter must really change the image, or equal results would prove nothing.
            QVERIFY(one != image);
        }
    }

    void nullImageStaysNull() {
        // A null input gives a null result, even with a mirror requested.
        QVERIFY(PhotoFilter::with(QStringLiteral("sepia")).apply(QImage(), true).isNull());
    }
};

// Runs the slots with a core application and no GUI. The moc include supplies the Q_OBJECT code
// for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPhotoFilter)
#include "tst_PhotoFilter.moc"
