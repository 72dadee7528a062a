#pragma once

#include <QObject>

// The three axes of a text style. They live in one meta-object namespace so QML can set them
// by their names (family: "pixel", scale: "headingLarge", weight: "bold").
namespace KilapoTypography {
Q_NAMESPACE

enum class KilapoFontFamily { pixel, flat };
Q_ENUM_NS(KilapoFontFamily)

enum class KilapoFontWeight { regular, medium, semibold, bold };
Q_ENUM_NS(KilapoFontWeight)

enum class KilapoTypeScale {
    headingLarge,
    headingMedium,
    headingSmall,
    paragraphLarge,
    paragraphMedium,
    paragraphSmall,
    countdown
};
Q_ENUM_NS(KilapoTypeScale)

} // namespace KilapoTypography

using KilapoTypography::KilapoFontFamily;
using KilapoTypography::KilapoFontWeight;
using KilapoTypography::KilapoTypeScale;
