/*
 * Exposes the design system's rules to QML through string and variant wrappers. Each method parses
 * text names into enums, calls the matching rules class and returns a string, number or
 * QVariantMap. An unknown name yields an empty string or empty map rather than an error, so QML
 * callers must test for those. Absent optional colours become an invalid QVariant, which QML sees
 * as undefined.
 */
#include "DesignSystem/Components/PixelRules.h"

#include "DesignSystem/Brand/KilapoLogoNames.h"
#include "DesignSystem/Brand/MascotNames.h"
#include "DesignSystem/Components/PixelAlertLook.h"
#include "DesignSystem/Components/PixelButtonStyle.h"
#include "DesignSystem/Components/PixelSessionTimerRules.h"
#include "DesignSystem/Components/PixelStepBarRules.h"
#include "DesignSystem/Components/PixelTopBarMode.h"
#include "DesignSystem/Components/SessionStepProgress.h"
#include "DesignSystem/Pixel/PixelHills.h"
#include "DesignSystem/Pixel/PixelIconName.h"
#include "DesignSystem/Pixel/PixelTimeline.h"

namespace {

// Same conversion as the gadgets' strokeValue, for colours placed into maps.
QVariant optionalColor(const std::optional<QColor> &color) {
    return color ? QVariant(*color) : QVariant();
}

// Tries the four control states by their lower-case names. Any other text gives none.
std::optional<PixelControlState> controlStateFromText(const QString &text) {
    for (auto state : {PixelControlState::normal, PixelControlState::hovered,
                       PixelControlState::pressed, PixelControlState::disabled}) {
        if (PixelButtonStyle::text(state) == text)
            return state;
    }
    return std::nullopt;
}

// Same search over the step states that PixelStepBarRules lists.
std::optional<PixelStepState> stepStateFromText(const QString &text) {
    for (PixelStepState state : PixelStepBarRules::allStates()) {
        if (PixelStepBarRules::text(state) == text)
            return state;
    }
    return std::nullopt;
}

} // namespace

QStringList PixelRules::progressLabels() {
    return SessionStepProgress::progressLabels();
}

// Each integer grid cell becomes a QPointF inside a QVariant, so QML receives a list of points.
QVariantList PixelRules::spinnerRing() {
    QVariantList ring;
    for (const QPoint &cell : PixelTimeline::spinnerRing())
        ring << QVariant(QPointF(cell));
    return ring;
}

QString PixelRules::iconAsset(const QString &name) {
    const auto icon = PixelIconNames::fromText(name);
    // An unknown icon name gives an empty string rather than an asset.
    return icon ? PixelIconNames::assetName(*icon) : QString();
}

QString PixelRules::logoAsset(const QString &lockup, const QString &tone) {
    const auto l = KilapoLogoNames::lockupFromName(lockup);
    const auto t = KilapoLogoNames::toneFromText(tone);
    // Both the lockup and the tone must parse. If either fails, the result is an empty string.
    return l && t ? KilapoLogoNames::assetName(*l, *t) : QString();
}

QString PixelRules::mascotAsset(const QString &pose) {
    const auto mascot = MascotNames::poseFromName(pose);
    return mascot ? MascotNames::assetName(*mascot) : QString();
}

QString PixelRules::mascotOverlayAsset(const QString &pose) {
    // Looks the name up as an overlay, separately from the pose lookup used by mascotAsset.
    const auto overlay = MascotNames::overlayFromName(pose);
    return overlay ? MascotNames::assetName(*overlay) : QString();
}

QString PixelRules::buttonState(bool enabled, bool pressed, bool loading, bool hovered) {
    // Example: enabled and pressed, not loading, gives "pressed".
    return PixelButtonStyle::text(PixelButtonStyle::state(enabled, pressed, loading, hovered));
}

bool PixelRules::buttonSunk(bool pressed, bool enabled, bool loading) {
    return PixelButtonStyle::isSunk(pressed, enabled, loading);
}

QVariantMap PixelRules::buttonColors(const QString &variant, const QString &state) {
    const auto v = PixelButtonStyle::variantFromText(variant);
    const auto s = controlStateFromText(state);
    // Either unknown name gives an empty map, not default colours.
    if (!v || !s)
        return {};
    const PixelButtonColors colors = PixelButtonStyle::colors(*v, *s);
    // Keys match the PixelButtonColors properties. stroke is undefined when the look has no
    // outline.
    return {{QStringLiteral("fill"), colors.fill},
            {QStringLiteral("stroke"), optionalColor(colors.stroke)},
            {QStringLiteral("foreground"), colors.foreground},
            {QStringLiteral("raised"), colors.raised}};
}

QVariantMap PixelRules::alertLook(const QString &tone) {
    const auto t = PixelAlertLook::toneFromText(tone);
    if (!t)
        return {};
    const PixelAlertLook look = PixelAlertLook::of(*t);
    // The icon goes out as its name text, like the gadget's icon property.
    return {{QStringLiteral("icon"), PixelIconNames::text(look.icon)},
            {QStringLiteral("color"), look.color},
            {QStringLiteral("background"), look.background}};
}

QString PixelRules::stepState(int index, int currentIndex, const QVariant &errorIndex) {
    std::optional<int> error;
    // Undefined and null from QML both mean no step is in error. Any other value goes through
    // toInt, which yields 0 when it cannot convert.
    if (errorIndex.isValid() && !errorIndex.isNull())
        error = errorIndex.toInt();
    return PixelStepBarRules::text(PixelStepBarRules::state(index, currentIndex, error));
}

QVariantMap PixelRules::stepLook(const QString &state) {
    const auto s = stepStateFromText(state);
    if (!s)
        return {};
    const PixelStepColors colors = PixelStepBarRules::colors(*s);
    // status adds the step's status word next to its colours.
    return {{QStringLiteral("strip"), colors.strip},
            {QStringLiteral("border"), optionalColor(colors.border)},
            {QStringLiteral("text"), colors.text},
            {QStringLiteral("status"), PixelStepBarRules::statusWord(*s)}};
}

QString PixelRules::stepBarLabel(int currentIndex, int count) {
    return PixelStepBarRules::accessibilityLabel(currentIndex, count);
}

QString PixelRules::stepBarValue(const QStringList &steps, int currentIndex) {
    return PixelStepBarRules::accessibilityValue(steps, currentIndex);
}

int PixelRules::stepBarIndex(int stepOrdinal) {
    return SessionStepProgress::currentIndex(stepOrdinal);
}

QString PixelRules::timerText(qint64 seconds) {
    return PixelSessionTimerRules::text(seconds);
}

QString PixelRules::timerSpokenValue(qint64 seconds) {
    return PixelSessionTimerRules::spokenValue(seconds);
}

qint64 PixelRules::remainingSeconds(const QDateTime &deadline, const QDateTime &now) {
    return PixelSessionTimerRules::remainingSeconds(deadline, now);
}

QString PixelRules::topBarInfoText(const QString &mode, const QString &text) {
    // Mode names match exactly. help ignores text, and any other mode gives an empty string.
    if (mode == QLatin1String("session"))
        return PixelTopBarMode::session(text).infoText();
    if (mode == QLatin1String("brand"))
        return PixelTopBarMode::brand(text).infoText();
    if (mode == QLatin1String("help"))
        return PixelTopBarMode::help().infoText();
    return QString();
}

int PixelRules::dotsPhase(const QDateTime &now) {
    // The phase comes from milliseconds since PixelTimeline's reference, so callers passing the
    // same now get the same phase.
    return PixelTimeline::dotsPhase(PixelTimeline::msecsSinceReference(now));
}

qreal PixelRules::dotOpacity(int index, int phase) {
    return PixelTimeline::dotOpacity(index, phase);
}

int PixelRules::spinnerPhase(const QDateTime &now) {
    // Uses the same clock as dotsPhase, so the dots and the spinner derive their phases from one
    // time source.
    return PixelTimeline::spinnerPhase(PixelTimeline::msecsSinceReference(now));
}

bool PixelRules::spinnerCellLit(int cell, int phase) {
    return PixelTimeline::spinnerCellLit(cell, phase);
}

qreal PixelRules::hillsWidth(qreal offeredWidth) {
    return PixelHills::width(offeredWidth);
}
