#pragma once

#include <QColor>
#include <QString>

// The star rating's rules: a star is lit from the first up to the rating, only the chosen star
// grows, and the spoken texts.
namespace PixelRatingRules {
// Stars are numbered from 1.
[[nodiscard]] bool isLit(int star, int rating);
[[nodiscard]] QColor starColor(int star, int rating);
[[nodiscard]] qreal starScale(int star, int rating);
// "3 bintang".
[[nodiscard]] QString starLabel(int star);
// "4 dari 5".
[[nodiscard]] QString ratingValue(int rating, int maximum);

inline constexpr qreal pinch = 0.82;
inline constexpr qreal starWidth = 85;
inline constexpr qreal starHeight = 100;
inline constexpr qreal spacing = 24;
inline constexpr qreal chosenScale = 1.08;
inline constexpr qreal disabledOpacity = 0.6;
inline constexpr qreal springResponse = 0.2;
inline constexpr qreal springDampingFraction = 0.85;
} // namespace PixelRatingRules
