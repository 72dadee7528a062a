/*
 * Colours, scales and labels each star from its 1-based number and the current rating.
 */
#include "DesignSystem/Components/PixelRatingRules.h"

#include "DesignSystem/Foundations/KilapoColor.h"

bool PixelRatingRules::isLit(int star, int rating) {
    // A rating of 0 lights no star. Rating 3 lights stars 1 to 3.
    return star <= rating;
}

QColor PixelRatingRules::starColor(int star, int rating) {
    return isLit(star, rating) ? KilapoColor::accent() : KilapoColor::surface();
}

qreal PixelRatingRules::starScale(int star, int rating) {
    // Only the star equal to the rating grows, by 1.08. With rating 0, no star grows.
    return star == rating ? chosenScale : 1.0;
}

QString PixelRatingRules::starLabel(int star) {
    return QStringLiteral("%1 bintang").arg(star);
}

QString PixelRatingRules::ratingValue(int rating, int maximum) {
    return QStringLiteral("%1 dari %2").arg(rating).arg(maximum);
}
