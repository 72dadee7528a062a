/*
 * Defines five colour ramps and the named roles the components use, where each role is one fixed
 * shade of one ramp. Components ask for roles such as ink or primaryAction, and only the ramp
 * functions hold literal values, so changing a ramp shade moves every role that reads it.
 */
#include "DesignSystem/Foundations/KilapoColor.h"

namespace {

// Reads exactly ten values in order, shade0 first, by index without checking the count, so each
// call passes ten.
ColorScale scale(std::initializer_list<QRgb> shades) {
    const auto *s = shades.begin();
    return {QColor(s[0]), QColor(s[1]), QColor(s[2]), QColor(s[3]), QColor(s[4]),
            QColor(s[5]), QColor(s[6]), QColor(s[7]), QColor(s[8]), QColor(s[9])};
}

} // namespace

// Function-local statics: built on first use, safe when first uses race on several threads.
const ColorScale &KilapoColor::primary() {
    static const ColorScale ramp = scale({0xE9F1FE, 0xBBD4FC, 0x9ABFFA, 0x6CA1F8, 0x4F8FF6,
                                          0x2373F4, 0x2069DE, 0x1952AD, 0x133F86, 0x0F3066});
    return ramp;
}

const ColorScale &KilapoColor::secondary() {
    static const ColorScale ramp = scale({0xFFFEEC, 0xFFFDC3, 0xFFFCA7, 0xFFFA7E, 0xFFF965,
                                          0xFFF83F, 0xE8E239, 0xB5B02D, 0x8C8823, 0x6B681A});
    return ramp;
}

const ColorScale &KilapoColor::error() {
    static const ColorScale ramp = scale({0xFEE6EF, 0xFDB0CF, 0xFB8AB7, 0xFA5496, 0xF93382,
                                          0xF70063, 0xE1005A, 0xAF0046, 0x880036, 0x68002A});
    return ramp;
}

const ColorScale &KilapoColor::neutral() {
    static const ColorScale ramp = scale({0xE6E7EA, 0xB2B6BE, 0x8D929E, 0x596172, 0x394257,
                                          0x07132D, 0x061129, 0x050D20, 0x040A19, 0x030813});
    return ramp;
}

const ColorScale &KilapoColor::success() {
    static const ColorScale ramp = scale({0xEAFEE9, 0xBDFCBA, 0x9DFA99, 0x71F86B, 0x55F74E,
                                          0x2BF522, 0x27DF1F, 0x1FAE18, 0x188713, 0x12670E});
    return ramp;
}

QColor KilapoColor::white() {
    return QColor(0xFFFFFF);
}

// surface and surfaceRaised come from different sources: a neutral shade and white.
QColor KilapoColor::surface() {
    return neutral().shade0;
}
QColor KilapoColor::surfaceRaised() {
    return white();
}
// primaryAction is shade6, one step from brand's shade5, and the step bar uses it for current and
// complete segments.
QColor KilapoColor::primaryAction() {
    return primary().shade6;
}
QColor KilapoColor::brand() {
    return primary().shade5;
}
// pressed and focus both read primary shade7, so changing one of them alone needs its own shade.
QColor KilapoColor::pressed() {
    return primary().shade7;
}
QColor KilapoColor::ink() {
    return neutral().shade5;
}
QColor KilapoColor::muted() {
    return neutral().shade3;
}
QColor KilapoColor::subtle() {
    return neutral().shade1;
}
QColor KilapoColor::border() {
    return neutral().shade2;
}
QColor KilapoColor::focus() {
    return primary().shade7;
}
QColor KilapoColor::onPrimary() {
    return white();
}
QColor KilapoColor::accent() {
    return secondary().shade5;
}
QColor KilapoColor::infoBackground() {
    return primary().shade0;
}
// disabledFill and divider both read primary shade1.
QColor KilapoColor::disabledFill() {
    return primary().shade1;
}
QColor KilapoColor::pixelShadow() {
    return primary().shade9;
}
QColor KilapoColor::divider() {
    return primary().shade1;
}
// Each status pair takes its ramp's shade0 for the background and a darker shade for the
// foreground: shade9 for positive and warning, shade7 for negative.
QColor KilapoColor::positive() {
    return success().shade9;
}
QColor KilapoColor::positiveBackground() {
    return success().shade0;
}
QColor KilapoColor::negative() {
    return error().shade7;
}
QColor KilapoColor::negativeBackground() {
    return error().shade0;
}
QColor KilapoColor::warning() {
    return secondary().shade9;
}
QColor KilapoColor::warningBackground() {
    return secondary().shade0;
}
