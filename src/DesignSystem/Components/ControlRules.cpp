/*
 * Turns the design system's rule and look helpers into values QML can read: each method parses any
 * name argument, calls one helper and repacks its result struct as a QVariantMap, a QVariantList
 * or a plain value. A name that its parser does not know gives an empty map or an invalid QColor
 * in place of a look, so a control with a misspelled variant gets nothing to read. The map keys
 * are the ones QML reads, and a renamed key reads as undefined there. Numbers that QML passes as
 * double are truncated to qint64 before the stepper rules see them.
 */
#include "DesignSystem/Components/ControlRules.h"

#include "DesignSystem/Components/FlatButtonStyle.h"
#include "DesignSystem/Components/FlatStatusBadgeLook.h"
#include "DesignSystem/Components/PixelCardLook.h"
#include "DesignSystem/Components/PixelPaginationRules.h"
#include "DesignSystem/Components/PixelQRPaymentRules.h"
#include "DesignSystem/Components/PixelRatingRules.h"
#include "DesignSystem/Components/PixelSegmentLook.h"
#include "DesignSystem/Components/PixelShutterLook.h"
#include "DesignSystem/Components/PixelStepperRules.h"
#include "DesignSystem/Components/PixelToggleLook.h"
#include "DesignSystem/Components/TextFieldLook.h"

namespace {

// An absent colour becomes an invalid QVariant, which QML reads as undefined, so "none" stays
// apart from every real colour.
QVariant optionalColor(const std::optional<QColor> &color) {
    return color ? QVariant(*color) : QVariant();
}

} // namespace

// Copies the page numbers from the rules' list one by one into a QVariantList, which QML reads as
// an array.
QVariantList ControlRules::paginationWindow(int page, int pageCount, int visiblePages) {
    QVariantList pages;
    for (int index : PixelPaginationRules::window(page, pageCount, visiblePages))
        pages << index;
    return pages;
}

bool ControlRules::paginationShowsPrevious(int page) {
    return PixelPaginationRules::showsPrevious(page);
}

bool ControlRules::paginationShowsNext(int page, int pageCount) {
    return PixelPaginationRules::showsNext(page, pageCount);
}

bool ControlRules::paginationShown(int pageCount) {
    return PixelPaginationRules::isShown(pageCount);
}

QString ControlRules::paginationPageLabel(int index) {
    return PixelPaginationRules::pageLabel(index);
}

bool ControlRules::flatButtonActive(bool pressed, bool hovered, bool enabled, bool loading) {
    return FlatButtonStyle::isActive(pressed, hovered, enabled, loading);
}

QVariantMap ControlRules::flatButtonColors(const QString &variant, bool enabled, bool active) {
    // An unknown variant name stops here with an empty map.
    const auto v = PixelButtonStyle::variantFromText(variant);
    if (!v)
        return {};
    const FlatButtonColors colors = FlatButtonStyle::colors(*v, enabled, active);
    // stroke goes through optionalColor, so a button without a stroke reaches QML as undefined.
    return {{QStringLiteral("fill"), colors.fill},
            {QStringLiteral("stroke"), optionalColor(colors.stroke)},
            {QStringLiteral("content"), colors.content}};
}

QVariantMap ControlRules::flatFieldLook(const QString &validation, bool enabled, bool focused) {
    // Validation names are parsed with PixelFieldValidations, the same parser that pixelFieldLook
    // and fieldHelperColor use.
    const auto v = PixelFieldValidations::fromText(validation);
    if (!v)
        return {};
    const FlatFieldLook look = TextFieldLook::flat(*v, enabled, focused);
    return {{QStringLiteral("fill"), look.fill},
            {QStringLiteral("stroke"), look.stroke},
            {QStringLiteral("strokeWidth"), look.strokeWidth}};
}

QVariantMap ControlRules::pixelFieldLook(const QString &validation, bool enabled, bool readOnly,
                                         bool focused) {
    const auto v = PixelFieldValidations::fromText(validation);
    if (!v)
        return {};
    const PixelFieldLook look = TextFieldLook::pixel(*v, enabled, readOnly, focused);
    // focusRing goes through optionalColor, so a state without a ring reaches QML as undefined.
    return {{QStringLiteral("fill"), look.fill},
            {QStringLiteral("stroke"), look.stroke},
            {QStringLiteral("focusRing"), optionalColor(look.focusRing)},
            {QStringLiteral("text"), look.text}};
}

QColor ControlRules::fieldHelperColor(const QString &validation) {
    const auto v = PixelFieldValidations::fromText(validation);
    // An unknown validation name gives an invalid QColor.
    return v ? TextFieldLook::helperColor(*v) : QColor();
}

QVariantMap ControlRules::statusBadgeLook(const QString &tone) {
    // Tones are parsed with PixelAlertLook's parser, the same one qrStatusColor uses.
    const auto t = PixelAlertLook::toneFromText(tone);
    if (!t)
        return {};
    const FlatStatusBadgeLook look = FlatStatusBadgeLook::of(*t);
    return {{QStringLiteral("foreground"), look.foreground},
            {QStringLiteral("background"), look.background}};
}

QVariantMap ControlRules::segmentLook(bool selected, bool off) {
    const PixelSegmentLook look = PixelSegmentLook::of(selected, off);
    return {{QStringLiteral("text"), look.text}, {QStringLiteral("fill"), look.fill}};
}

bool ControlRules::stepperCanDecrease(double value, double lowerBound) {
    // The casts truncate toward zero, so a value of 2.9 against a bound of 2.0 is compared as 2
    // with 2.
    return PixelStepperRules::canDecrease(qint64(value), qint64(lowerBound));
}

bool ControlRules::stepperCanIncrease(double value, double upperBound) {
    return PixelStepperRules::canIncrease(qint64(value), qint64(upperBound));
}

QVariantMap ControlRules::stepButtonLook(bool active) {
    const PixelStepButtonLook look = PixelStepperRules::stepButtonLook(active);
    return {{QStringLiteral("fill"), look.fill},
            {QStringLiteral("stroke"), look.stroke},
            {QStringLiteral("icon"), look.icon}};
}

QColor ControlRules::stepperNumberColor(bool enabled) {
    return PixelStepperRules::numberColor(enabled);
}

QString ControlRules::stepperNumberText(double value) {
    // Truncated like the stepper bounds, so 3.9 shows as the text for 3.
    return PixelStepperRules::numberText(qint64(value));
}

QVariantMap ControlRules::switchLook(bool on, bool enabled) {
    const PixelSwitchLook look = PixelSwitchLook::of(on, enabled);
    return {{QStringLiteral("track"), look.track},
            {QStringLiteral("border"), look.border},
            {QStringLiteral("knob"), look.knob}};
}

QVariantMap ControlRules::chipLook(bool on, bool enabled) {
    const PixelChipLook look = PixelChipLook::of(on, enabled);
    return {{QStringLiteral("lit"), look.lit},
            {QStringLiteral("content"), look.content},
            {QStringLiteral("fill"), look.fill},
            {QStringLiteral("stroke"), look.stroke}};
}

QVariantMap ControlRules::shutterLook(bool enabled, bool capturing, bool pressed) {
    const PixelShutterLook look = PixelShutterLook::of(enabled, capturing, pressed);
    // The icon enum is passed as its text from PixelIconNames, not as a number.
    return {{QStringLiteral("sunk"), look.sunk},
            {QStringLiteral("fill"), look.fill},
            {QStringLiteral("border"), look.border},
            {QStringLiteral("icon"), PixelIconNames::text(look.icon)},
            {QStringLiteral("iconColor"), look.iconColor},
            {QStringLiteral("raised"), look.raised}};
}

// Star and rating are passed straight through; no range is checked here.
QColor ControlRules::starColor(int star, int rating) {
    return PixelRatingRules::starColor(star, rating);
}

qreal ControlRules::starScale(int star, int rating) {
    return PixelRatingRules::starScale(star, rating);
}

QString ControlRules::starLabel(int star) {
    return PixelRatingRules::starLabel(star);
}

QString ControlRules::ratingValue(int rating, int maximum) {
    return PixelRatingRules::ratingValue(rating, maximum);
}

QVariantMap ControlRules::cardPanel(bool selected) {
    const PixelCardPanel panel = PixelCardLook::panel(selected);
    return {{QStringLiteral("fill"), panel.fill}, {QStringLiteral("stroke"), panel.stroke}};
}

QVariantMap ControlRules::sessionCardColors(bool selected) {
    const PixelSessionCardColors colors = PixelCardLook::sessionCard(selected);
    return {{QStringLiteral("eyebrow"), colors.eyebrow},
            {QStringLiteral("title"), colors.title},
            {QStringLiteral("duration"), colors.duration},
            {QStringLiteral("price"), colors.price},
            {QStringLiteral("note"), colors.note}};
}

QVariantMap ControlRules::layoutCardColors(bool selected) {
    const PixelLayoutCardColors colors = PixelCardLook::layoutCard(selected);
    return {{QStringLiteral("caption"), colors.caption},
            {QStringLiteral("soleCaption"), colors.soleCaption},
            {QStringLiteral("actionLabel"), colors.actionLabel}};
}

// Passes progress straight through, with no clamping at this level.
qreal ControlRules::qrFilledFraction(qreal progress) {
    return PixelQRPaymentRules::filledFraction(progress);
}

QColor ControlRules::qrStatusColor(const QString &tone) {
    const auto t = PixelAlertLook::toneFromText(tone);
    // An unknown tone gives an invalid QColor, as fieldHelperColor does for an unknown validation.
    return t ? PixelQRPaymentRules::statusColor(*t) : QColor();
}
