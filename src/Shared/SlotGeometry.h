#pragma once

#include <QJsonObject>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <tl/expected.hpp>

#include <cstddef>

// Where one photo placement (a slot or a clone) lies on a frame: the unrotated rectangle as
// fractions of the frame's width and height, turned by `rotation` degrees about its own
// centre (clockwise as displayed, the y axis pointing down). Values are not bounded: a
// placement may reach past the frame's edges.
struct SlotGeometry {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double rotation = 0;

    // Why a JSON object was not taken as a geometry.
    enum class JsonError { missingKey, notANumber, notFinite };

    // Beyond this many pixels from the origin every edge is clamped before it becomes an
    // integer, so any double (1e300 included) converts safely and edge differences still
    // fit in an int.
    static constexpr int pixelLimit = 1 << 24;

    // True when all five numbers are finite; nothing stores or renders a geometry otherwise.
    [[nodiscard]] bool isFinite() const;

    // The unrotated rectangle in the units of `size`.
    [[nodiscard]] QRectF rect(const QSizeF &size) const;

    // The axis-aligned rectangle enclosing the placement after rotation, in the units of
    // `size`, about the same centre.
    [[nodiscard]] QRectF boundingBox(const QSizeF &size) const;

    // The unrotated rectangle in whole pixels of a frame of `frameSize`: each edge rounded
    // half away from zero after clamping to ±pixelLimit (a NaN edge counts as 0).
    [[nodiscard]] QRect pixelRect(const QSize &frameSize) const;

    // {"x", "y", "width", "height", "rotation"}. All five keys are required when reading and
    // each must be a finite number.
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static tl::expected<SlotGeometry, JsonError> fromJson(const QJsonObject &json);

    // A coordinate in pixels as an int, clamped first as described at pixelLimit.
    [[nodiscard]] static int clampedPixel(double value);

    friend bool operator==(const SlotGeometry &, const SlotGeometry &) = default;
};

[[nodiscard]] size_t qHash(const SlotGeometry &geometry, size_t seed = 0) noexcept;
