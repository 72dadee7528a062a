/*
 * Turns a type step, family and weight into concrete text metrics. Fixed tables give each step a
 * font size and a target line height. postScriptName() picks the face, and the member functions
 * look that face up through KilapoFonts::find. The static rules then derive line spacing and cap
 * height from the face's real metrics. When the face is not registered, they fall back to ratios
 * of the size. For example, headingLarge is 36 on a 44 line; without its face the natural height
 * is 1.2 × 36 = 43.2, so the extra spacing is 0.8. Every call repeats the lookup, so no result is
 * cached.
 */
#include "DesignSystem/Foundations/KilapoTextStyle.h"

#include "DesignSystem/Foundations/KilapoFonts.h"

#include <QFontMetricsF>

#include <algorithm>

QList<KilapoTypeScale> KilapoTextStyle::allScales() {
    return {KilapoTypeScale::headingLarge,    KilapoTypeScale::headingMedium,
            KilapoTypeScale::headingSmall,    KilapoTypeScale::paragraphLarge,
            KilapoTypeScale::paragraphMedium, KilapoTypeScale::paragraphSmall,
            KilapoTypeScale::countdown};
}

qreal KilapoTextStyle::size(KilapoTypeScale scale) {
    switch (scale) {
    case KilapoTypeScale::headingLarge:
        return 36;
    case KilapoTypeScale::headingMedium:
        return 32;
    case KilapoTypeScale::headingSmall:
        return 28;
    case KilapoTypeScale::paragraphLarge:
        return 18;
    case KilapoTypeScale::paragraphMedium:
        return 16;
    case KilapoTypeScale::paragraphSmall:
        return 12;
    case KilapoTypeScale::countdown:
        return 72;
    }
    // Reached only for a value outside the enumerators, such as an integer cast to the enum. It
    // falls back to paragraphMedium's size.
    return 16;
}

qreal KilapoTextStyle::lineHeight(KilapoTypeScale scale) {
    switch (scale) {
    case KilapoTypeScale::headingLarge:
        return 44;
    case KilapoTypeScale::headingMedium:
        return 40;
    case KilapoTypeScale::headingSmall:
        return 36;
    case KilapoTypeScale::paragraphLarge:
        return 24;
    case KilapoTypeScale::paragraphMedium:
        return 20;
    case KilapoTypeScale::paragraphSmall:
        return 16;
    case KilapoTypeScale::countdown:
        return 80;
    }
    // Same fallback as size(), giving paragraphMedium's 20.
    return 20;
}

QString KilapoTextStyle::postScriptName() const {
    if (family == KilapoFontFamily::pixel) {
        // The pixel family has two faces: medium draws as regular, semibold as bold.
        const bool heavy = weight == KilapoFontWeight::semibold || weight == KilapoFontWeight::bold;
        return heavy ? QStringLiteral("Silkscreen-Bold") : QStringLiteral("Silkscreen-Regular");
    }
    switch (weight) {
    case KilapoFontWeight::regular:
        return QStringLiteral("PlusJakartaSans-Regular");
    case KilapoFontWeight::medium:
        return QStringLiteral("PlusJakartaSans-Medium");
    case KilapoFontWeight::semibold:
        return QStringLiteral("PlusJakartaSans-SemiBold");
    case KilapoFontWeight::bold:
        return QStringLiteral("PlusJakartaSans-Bold");
    }
    // Reached only for a weight outside the enumerators, which then draws as regular.
    return QStringLiteral("PlusJakartaSans-Regular");
}

QFont KilapoTextStyle::font() const {
    return KilapoFonts::font(postScriptName(), size());
}

qreal KilapoTextStyle::naturalLineHeight() const {
    const auto found = KilapoFonts::find(postScriptName(), size());
    // Without the face, paragraphSmall gives 1.2 × 12 = 14.4.
    return found ? QFontMetricsF(*found).lineSpacing() : 1.2 * size();
}

qreal KilapoTextStyle::lineSpacing() const {
    const auto found = KilapoFonts::find(postScriptName(), size());
    return lineSpacing(scale,
                       found ? std::optional(QFontMetricsF(*found).lineSpacing()) : std::nullopt);
}

qreal KilapoTextStyle::glyphHeight() const {
    // The pixel family never consults the font: its cap height is fixed by ratio alone, so the
    // lookup is skipped.
    if (family == KilapoFontFamily::pixel)
        return glyphHeight(family, scale, std::nullopt);
    const auto found = KilapoFonts::find(postScriptName(), size());
    return glyphHeight(family, scale,
                       found ? std::optional(QFontMetricsF(*found).capHeight()) : std::nullopt);
}

qreal KilapoTextStyle::lineSpacing(KilapoTypeScale scale, std::optional<qreal> naturalLineHeight) {
    const qreal natural = naturalLineHeight.value_or(1.2 * size(scale));
    // Clamped so that a face taller than its step never yields negative spacing. A natural height
    // of 50 on a 44 line gives 0, not −6.
    return std::max<qreal>(0, lineHeight(scale) - natural);
}

qreal KilapoTextStyle::glyphHeight(KilapoFontFamily family, KilapoTypeScale scale,
                                   std::optional<qreal> capHeight) {
    if (family == KilapoFontFamily::pixel)
        return 0.625 * size(scale);
    // A flat face's own cap height wins when found; otherwise paragraphLarge gives 0.7 × 18 =
    // 12.6.
    return capHeight.value_or(0.7 * size(scale));
}
