/*
 * Turns a placement's fractional geometry into rectangles in the units of a given size or in
 * clamped whole pixels, and reads and writes it as a five-key JSON object. fromJson checks the
 * keys in jsonKeys order, so the first key that fails decides the error.
 */
#include "Shared/SlotGeometry.h"

#include <QHashFunctions>
#include <QJsonValue>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {
// fromJson fills values by index and builds the geometry from them in this order, so it must match
// x, y, width, height, rotation.
constexpr std::array<const char *, 5> jsonKeys{"x", "y", "width", "height", "rotation"};

// -0.0 equals 0.0, so both must hash alike.
double hashable(double value) {
    return value == 0 ? 0.0 : value;
}
} // namespace

bool SlotGeometry::isFinite() const {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height) &&
           std::isfinite(rotation);
}

QRectF SlotGeometry::rect(const QSizeF &size) const {
    return QRectF(size.width() * x, size.height() * y, size.width() * width,
                  size.height() * height);
}

QRectF SlotGeometry::boundingBox(const QSizeF &size) const {
    const QRectF unrotated = rect(size);
    // A 100×50 rectangle at 90 degrees has cosine about 0 and sine 1, giving a 50×100 box; the
    // absolute values make -90 and 270 give the same box.
    const double theta = rotation * std::numbers::pi / 180.0;
    const double cosine = std::abs(std::cos(theta));
    const double sine = std::abs(std::sin(theta));
    const double w = unrotated.width();
    const double h = unrotated.height();
    const double boxWidth = w * cosine + h * sine;
    const double boxHeight = w * sine + h * cosine;
    const QPointF centre(unrotated.x() + w / 2, unrotated.y() + h / 2);
    return QRectF(centre.x() - boxWidth / 2, centre.y() - boxHeight / 2, boxWidth, boxHeight);
}

QRect SlotGeometry::pixelRect(const QSize &frameSize) const {
    const double frameWidth = frameSize.width();
    const double frameHeight = frameSize.height();
    // Each edge is rounded on its own and the size is their difference: x 0.25 and width 0.5 on
    // 1001 pixels give left 250 (250.25) and right 751 (750.75), so width 501.
    const int left = clampedPixel(frameWidth * x);
    const int top = clampedPixel(frameHeight * y);
    const int right = clampedPixel(frameWidth * x + frameWidth * width);
    const int bottom = clampedPixel(frameHeight * y + frameHeight * height);
    return QRect(left, top, right - left, bottom - top);
}

int SlotGeometry::clampedPixel(double value) {
    // NaN is caught first because std::clamp passes NaN through and lround has no usable integer
    // for it.
    if (std::isnan(value))
        return 0;
    const double limit = pixelLimit;
    return static_cast<int>(std::lround(std::clamp(value, -limit, limit)));
}

QJsonObject SlotGeometry::toJson() const {
    return QJsonObject{{QStringLiteral("x"), x},
                       {QStringLiteral("y"), y},
                       {QStringLiteral("width"), width},
                       {QStringLiteral("height"), height},
                       {QStringLiteral("rotation"), rotation}};
}

tl::expected<SlotGeometry, SlotGeometry::JsonError>
SlotGeometry::fromJson(const QJsonObject &json) {
    std::array<double, 5> values{};
    for (size_t i = 0; i < jsonKeys.size(); ++i) {
        const auto found = json.constFind(QLatin1String(jsonKeys[i]));
        if (found == json.constEnd())
            return tl::unexpected(JsonError::missingKey);
        // Any JSON number passes, whether written with or without a fraction; a string holding
        // digits is refused.
        if (!found->isDouble())
            return tl::unexpected(JsonError::notANumber);
        values[i] = found->toDouble();
        if (!std::isfinite(values[i]))
            return tl::unexpected(JsonError::notFinite);
    }
    return SlotGeometry{values[0], values[1], values[2], values[3], values[4]};
}

size_t qHash(const SlotGeometry &geometry, size_t seed) noexcept {
    return qHashMulti(seed, hashable(geometry.x), hashable(geometry.y), hashable(geometry.width),
                      hashable(geometry.height), hashable(geometry.rotation));
}
