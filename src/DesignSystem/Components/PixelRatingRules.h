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

inline constexpr qreal chosenScale = 1.08;
} // namespace PixelRatingRules
