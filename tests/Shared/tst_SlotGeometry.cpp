/*
 * Tests SlotGeometry, a slot given by x, y, width and height as fractions of a frame, plus a
 * rotation in degrees. boundingBox scales the slot to a frame size and encloses the rectangle
 * turned about its centre. pixelRect gives whole pixels, rounding edges and clamping huge or
 * non-finite values the way clampedPixel does, limited to ±pixelLimit with NaN becoming 0. toJson
 * and fromJson carry the five fields by key, and fromJson refuses missing, non-numeric and
 * non-finite values with a JsonError. Equality and hashing treat 0 and −0 alike.
 */
#include "Shared/SlotGeometry.h"

#include <QJsonDocument>
#include <QTest>

#include <cmath>
#include <limits>

namespace {
constexpr double infinity = std::numeric_limits<double>::infinity();
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// Two rects match when each of x, y, width and height is within 1e-9, allowing for float error
// from the rotation.
bool near(const QRectF &a, const QRectF &b) {
    const double e = 1e-9;
    return std::abs(a.x() - b.x()) < e && std::abs(a.y() - b.y()) < e &&
           std::abs(a.width() - b.width()) < e && std::abs(a.height() - b.height()) < e;
}
} // namespace

class TestSlotGeometry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void boundingBox_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QRectF>("expected");
        const QSizeF square(1200, 1200);
        // Each fraction is multiplied by 1200: 0.1 → 120 and 0.3 → 360.
        QTest::newRow("0 degrees is the rectangle")
            << 0.1 << 0.1 << 0.3 << 0.3 << 0.0 << square << QRectF(120, 120, 360, 360);
        // 360 x 120 centred at (300, 180) turned upright: 120 x 360 about the same centre.
        QTest::newRow("90 degrees swaps the sides")
            << 0.1 << 0.1 << 0.3 << 0.1 << 90.0 << square << QRectF(240, 0, 120, 360);
        // Turning by 90 degrees either way gives the same box.
        QTest::newRow("-90 degrees swaps the sides")
            << 0.1 << 0.1 << 0.3 << 0.1 << -90.0 << square << QRectF(240, 0, 120, 360);
        // A half turn lays the rectangle back over itself.
        QTest::newRow("180 degrees is the rectangle")
            << 0.1 << 0.1 << 0.3 << 0.1 << 180.0 << square << QRectF(120, 120, 360, 120);
        // A 100 × 100 square at 45 degrees is enclosed by a square as wide as its diagonal, 100√2
        // ≈ 141.42, still centred at (50, 50).
        const double side = 100 * std::sqrt(2.0);
        QTest::newRow("45 degrees square grows by root two")
            << 0.0 << 0.0 << 0.1 << 0.1 << 45.0 << QSizeF(1000, 1000)
            << QRectF(50 - side / 2, 50 - side / 2, side, side);
        // x and width scale by the frame's width, y and height by its height: 0.5 × 800 = 400,
        // 0.25 × 400 = 100, 0.25 × 800 = 200 and 0.5 × 400 = 200.
        QTest::newRow("fractions of a non-square frame")
            << 0.5 << 0.25 << 0.25 << 0.5 << 0.0 << QSizeF(800, 400) << QRectF(400, 100, 200, 200);
        // Positions outside 0…1 are scaled, not clipped: −0.5 × 800 = −400 and 1.5 × 400 = 600.
        QTest::newRow("past the frame's edges") << -0.5 << 1.5 << 0.25 << 0.25 << 0.0
                                                << QSizeF(800, 400) << QRectF(-400, 600, 200, 100);
    }

    void boundingBox() {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, rotation);
        QFETCH(QSizeF, size);
        QFETCH(QRectF, expected);
        // The fields are given by position: x, y, width, height, rotation.
        const QRectF box = SlotGeometry{x, y, width, height, rotation}.boundingBox(size);
        QVERIFY2(near(box, expected), qPrintable(QStringLiteral("got %1,%2 %3x%4")
                                                     .arg(box.x())
                                                     .arg(box.y())
                                                     .arg(box.width())
                                                     .arg(box.height())));
    }

    void jsonRoundTrip() {
        const SlotGeometry geometry{0.125, -0.5, 0.3, 1.75, -12.5};
        const QJsonObject json = geometry.toJson();
        // toJson writes exactly five keys. The object then goes out as JSON text and comes back
        // before the comparison.
        QCOMPARE(json.size(), 5);
        QCOMPARE(json.value(QStringLiteral("rotation")).toDouble(), -12.5);
        const QByteArray text = QJsonDocument(json).toJson();
        auto read = SlotGeometry::fromJson(QJsonDocument::fromJson(text).object());
        QVERIFY(read.has_value());
        QCOMPARE(*read, geometry);
    }

    void jsonAcceptsIntegersAndIgnoresOtherKeys() {
        const auto read = SlotGeometry::fromJson(
            QJsonDocument::fromJson(
                R"({"x": 0, "y": 1, "width": 0.5, "height": 0.25, "rotation": 90, "label": "a"})")
                .object());
        // Whole numbers in the JSON read back as doubles, and an extra key such as label is
        // ignored.
        QVERIFY(read.has_value());
        QCOMPARE(*read, (SlotGeometry{0, 1, 0.5, 0.25, 90}));
    }

    void jsonRefused_data() {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<SlotGeometry::JsonError>("error");
        const QJsonObject complete = SlotGeometry{0.1, 0.2, 0.3, 0.4, 5}.toJson();
        // Removing each of the five keys in turn must give missingKey.
        for (const char *key : {"x", "y", "width", "height", "rotation"}) {
            QJsonObject missing = complete;
            missing.remove(QLatin1String(key));
            QTest::addRow("missing %s", key) << missing << SlotGeometry::JsonError::missingKey;
        }
        QJsonObject text = complete;
        text.insert(QStringLiteral("width"), QStringLiteral("0.3"));
        // A number written as a string is not converted; it counts as notANumber, as does null.
        QTest::newRow("text") << text << SlotGeometry::JsonError::notANumber;
        QJsonObject null = complete;
        null.insert(QStringLiteral("x"), QJsonValue::Null);
        QTest::newRow("null") << null << SlotGeometry::JsonError::notANumber;
        const std::pair<const char *, double> nonFinite[] = {
            {"NaN", notANumber}, {"+inf", infinity}, {"-inf", -infinity}};
        // NaN and both infinities held in a QJsonObject are refused as notFinite, an error
        // distinct from the one for null.
        for (const auto &[name, value] : nonFinite) {
            QJsonObject bad = complete;
            bad.insert(QStringLiteral("height"), value);
            QTest::addRow("%s", name) << bad << SlotGeometry::JsonError::notFinite;
        }
        // Written out, a non-finite number becomes null and is refused on the way back in.
        const QJsonObject written =
            QJsonDocument::fromJson(
                QJsonDocument(SlotGeometry{notANumber, 0, 1, 1, 0}.toJson()).toJson())
                .object();
        QTest::newRow("NaN written and read back")
            << written << SlotGeometry::JsonError::notANumber;
    }

    void jsonRefused() {
        QFETCH(QJsonObject, json);
        QFETCH(SlotGeometry::JsonError, error);
        const auto read = SlotGeometry::fromJson(json);
        QVERIFY(!read.has_value());
        // read holds no value, and error() must name the expected reason.
        QCOMPARE(read.error(), error);
    }

    void isFinite_data() {
        QTest::addColumn<SlotGeometry>("geometry");
        QTest::addColumn<bool>("finite");
        // Only finiteness matters here: rotation 370 and ±1e300 still pass, while NaN or an
        // infinity in any of the five fields fails.
        QTest::newRow("ordinary") << SlotGeometry{0.1, 0.2, 0.3, 0.4, 370} << true;
        QTest::newRow("huge but finite") << SlotGeometry{1e300, -1e300, 1e300, 1, 0} << true;
        QTest::newRow("NaN x") << SlotGeometry{notANumber, 0, 1, 1, 0} << false;
        QTest::newRow("infinity width") << SlotGeometry{0, 0, infinity, 1, 0} << false;
        QTest::newRow("-infinity rotation") << SlotGeometry{0, 0, 1, 1, -infinity} << false;
        QTest::newRow("NaN height") << SlotGeometry{0, 0, 1, notANumber, 0} << false;
        QTest::newRow("infinity y") << SlotGeometry{0, infinity, 1, 1, 0} << false;
    }

    void isFinite() {
        QFETCH(SlotGeometry, geometry);
        QFETCH(bool, finite);
        QCOMPARE(geometry.isFinite(), finite);
    }

    void clampedPixel_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("whole") << 1200.0 << 1200;
        // Rounds half away from zero: 2.5 → 3, −2.5 → −3, while 2.49 → 2.
        QTest::newRow("half rounds away from zero") << 2.5 << 3;
        QTest::newRow("negative half rounds away from zero") << -2.5 << -3;
        QTest::newRow("just below half") << 2.49 << 2;
        // Values beyond ±pixelLimit, including 3e9 (past the int range) and both infinities, are
        // pinned to the limit, and NaN becomes 0.
        QTest::newRow("1e300") << 1e300 << SlotGeometry::pixelLimit;
        QTest::newRow("-1e300") << -1e300 << -SlotGeometry::pixelLimit;
        QTest::newRow("beyond int") << 3e9 << SlotGeometry::pixelLimit;
        QTest::newRow("infinity") << infinity << SlotGeometry::pixelLimit;
        QTest::newRow("-infinity") << -infinity << -SlotGeometry::pixelLimit;
        QTest::newRow("NaN") << notANumber << 0;
    }

    void clampedPixel() {
        QFETCH(double, value);
        QFETCH(int, expected);
        QCOMPARE(SlotGeometry::clampedPixel(value), expected);
    }

    void pixelRect_data() {
        QTest::addColumn<SlotGeometry>("geometry");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("expected");
        const int limit = SlotGeometry::pixelLimit;
        // 0.1 × 1200 = 120, 0.25 × 1800 = 450, 0.3 × 1200 = 360 and 0.5 × 1800 = 900. The
        // 15-degree rotation does not enlarge the rect.
        QTest::newRow("ordinary") << SlotGeometry{0.1, 0.25, 0.3, 0.5, 15} << QSize(1200, 1800)
                                  << QRect(120, 450, 360, 900);
        // Edges are rounded, so neighbouring slots share their pixel edge.
        QTest::newRow("rounded edges")
            << SlotGeometry{0.1004, 0, 0.1004, 1, 0} << QSize(1000, 10) << QRect(100, 0, 101, 10);
        // Both horizontal edges clamp to the limit, so the width collapses to 0; the top and
        // bottom clamp to −limit, so the height does too.
        QTest::newRow("huge position") << SlotGeometry{1e300, -1e300, 0.5, 0.5, 0}
                                       << QSize(1200, 1200) << QRect(limit, -limit, 0, 0);
        // The right and bottom edges clamp to the limit, giving sides of limit − 0.
        QTest::newRow("huge size") << SlotGeometry{0, 0, 1e300, 1e300, 0} << QSize(1200, 1200)
                                   << QRect(0, 0, limit, limit);
        // A negative width survives as a negative pixel width, clamped at −limit.
        QTest::newRow("huge negative size")
            << SlotGeometry{0, 0, -1e300, 0.5, 0} << QSize(1200, 1200) << QRect(0, 0, -limit, 600);
        // NaN x becomes 0, and the right edge, NaN + ∞, is NaN and also becomes 0, so the width is
        // 0. The height is 0.5 × 100 = 50.
        QTest::newRow("not finite") << SlotGeometry{notANumber, 0, infinity, 0.5, 0}
                                    << QSize(100, 100) << QRect(0, 0, 0, 50);
    }

    void pixelRect() {
        QFETCH(SlotGeometry, geometry);
        QFETCH(QSize, frame);
        QFETCH(QRect, expected);
        // The size comes from the rounded edges, not a rounded size. In the rounded-edges row, the
        // left edge 100.4 becomes 100 and the right 200.8 becomes 201, so the width is 101, where
        // 100.4 rounded alone would give 100.
        const QRect rect = geometry.pixelRect(frame);
        QCOMPARE(rect.x(), expected.x());
        QCOMPARE(rect.y(), expected.y());
        QCOMPARE(rect.width(), expected.width());
        QCOMPARE(rect.height(), expected.height());
    }

    void equalGeometriesHashAlike() {
        const SlotGeometry zero{0.0, 0.0, 0.5, 0.5, 0.0};
        const SlotGeometry negativeZero{-0.0, -0.0, 0.5, 0.5, -0.0};
        // For doubles, −0.0 == 0.0, so the geometries are equal and their hashes with seed 7 must
        // match, even though the sign bits differ.
        QCOMPARE(zero, negativeZero);
        QCOMPARE(qHash(zero, 7), qHash(negativeZero, 7));
        // A rotation of 1 alone is enough to make them unequal.
        QVERIFY(!(zero == SlotGeometry{0.0, 0.0, 0.5, 0.5, 1.0}));
    }
};

QTEST_GUILESS_MAIN(TestSlotGeometry)
#include "tst_SlotGeometry.moc"
