/*
 * Checks the pure rule functions behind the design system's controls with data-driven Qt Test
 * slots. The areas covered are pagination windows and arrows, button and field colours per state,
 * badge, segment, switch, chip, shutter and card colours, stepper limits, star ratings, the
 * sparkle path's geometry, QR progress clamping and the motion curves. Each slot ending in _data
 * declares typed columns and adds named rows. QTest then runs the slot of the same name without
 * the suffix once per row, and that slot fetches the columns and compares them with what the rule
 * returns. Every rule is called as a static function on plain values, and colours come from
 * KilapoColor accessors or literal hex values.
 */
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
#include "DesignSystem/Foundations/KilapoColor.h"
#include "DesignSystem/Foundations/KilapoMotion.h"
#include "DesignSystem/Pixel/SparkleShape.h"

#include <QLineF>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

using C = KilapoColor;
using V = KilapoButtonVariant;
using F = PixelFieldValidation;

namespace {

// Returns an empty optional already typed as std::optional<QColor>. Streaming a bare std::nullopt
// into a row would give a std::nullopt_t, which does not match the column type, and QTest rejects
// a row whose value type differs from its column.
std::optional<QColor> none() {
    return std::nullopt;
}

} // namespace

// The tables behind the customer and staff controls: which pages, which colours, which
// states, and the shapes and motions they draw with.
class TestControlRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected windows hold the current page near the middle and slide rather than run past
    // either end. With 5 buttons, page 4 of 10 starts two earlier at 2 and gives 2…6. For page 9 a
    // centred start of 7 would overrun, so the window shifts back to 10 - 5 = 5. Fewer pages than
    // buttons shrinks the window to every page. A count of zero or less, for pages or buttons,
    // yields an empty list.
    void paginationWindow_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<int>("visiblePages");
        QTest::addColumn<QList<int>>("window");
        QTest::newRow("first of ten") << 0 << 10 << 5 << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("page 4 sits in the middle") << 4 << 10 << 5 << QList<int>{2, 3, 4, 5, 6};
        QTest::newRow("last of ten") << 9 << 10 << 5 << QList<int>{5, 6, 7, 8, 9};
        // With 4 buttons, page 5 starts at 3, so two pages lie before it and one after. The page
        // sits just right of the middle.
        QTest::newRow("even count: just right of the middle")
            << 5 << 10 << 4 << QList<int>{3, 4, 5, 6};
        QTest::newRow("fewer pages than buttons, page 0") << 0 << 3 << 5 << QList<int>{0, 1, 2};
        QTest::newRow("fewer pages than buttons, page 2") << 2 << 3 << 5 << QList<int>{0, 1, 2};
        QTest::newRow("one page") << 0 << 1 << 5 << QList<int>{0};
        QTest::newRow("no pages") << 0 << 0 << 5 << QList<int>{};
        QTest::newRow("negative page count") << 0 << -2 << 5 << QList<int>{};
        QTest::newRow("no buttons") << 2 << 6 << 0 << QList<int>{};
        QTest::newRow("negative buttons count as none") << 2 << 6 << -3 << QList<int>{};
        // A page past the end is treated like the last page, and a negative page like the first.
        QTest::newRow("beyond the last page") << 12 << 10 << 5 << QList<int>{5, 6, 7, 8, 9};
        QTest::newRow("negative page") << -1 << 10 << 5 << QList<int>{0, 1, 2, 3, 4};
        // Subtracting half the window from INT_MAX, or adding to INT_MIN, must not wrap round.
        // These two rows expect the same windows as the last and first pages.
        QTest::newRow("far beyond does not overflow")
            << std::numeric_limits<int>::max() << 10 << 5 << QList<int>{5, 6, 7, 8, 9};
        QTest::newRow("far below does not overflow")
            << std::numeric_limits<int>::min() << 10 << 5 << QList<int>{0, 1, 2, 3, 4};
    }

    void paginationWindow() {
        QFETCH(int, page);
        QFETCH(int, pageCount);
        QFETCH(int, visiblePages);
        QFETCH(QList<int>, window);
        // QList equality checks both the order and the count, so an extra or missing page fails
        // the row.
        QCOMPARE(PixelPaginationRules::window(page, pageCount, visiblePages), window);
    }

    // The rows expect the previous arrow for any page above 0, and the next arrow only while a
    // later page exists. A page past the end keeps previous but loses next. With zero or one page
    // neither arrow shows.
    void paginationArrows_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        QTest::newRow("first") << 0 << 10 << false << true;
        QTest::newRow("middle") << 4 << 10 << true << true;
        QTest::newRow("last") << 9 << 10 << true << false;
        QTest::newRow("beyond the last") << 12 << 10 << true << false;
        QTest::newRow("negative") << -1 << 10 << false << true;
        QTest::newRow("single page") << 0 << 1 << false << false;
        QTest::newRow("no pages") << 0 << 0 << false << false;
    }

    void paginationArrows() {
        QFETCH(int, page);
        QFETCH(int, pageCount);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        // showsPrevious takes only the page, so it never consults the page count. It still reports
        // true for page 12 of 10.
        QCOMPARE(PixelPaginationRules::showsPrevious(page), previous);
        QCOMPARE(PixelPaginationRules::showsNext(page, pageCount), next);
    }

    void paginationShownAndLabels() {
        // Pagination appears only from two pages up.
        QVERIFY(!PixelPaginationRules::isShown(0));
        QVERIFY(!PixelPaginationRules::isShown(1));
        QVERIFY(PixelPaginationRules::isShown(2));
        // Pages are zero-based internally, while the label shows a one-based number, so page 2
        // reads "Halaman 3".
        QCOMPARE(PixelPaginationRules::pageLabel(2), QStringLiteral("Halaman 3"));
        QCOMPARE(PixelPaginationRules::pageLabel(0), QStringLiteral("Halaman 1"));
    }

    // Hovering counts as active just as pressing does. Being disabled or loading cancels both,
    // even when pressed and hovered together.
    void flatButtonActive_data() {
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("active");
        QTest::newRow("resting") << false << false << true << false << false;
        QTest::newRow("pressed") << true << false << true << false << true;
        QTest::newRow("hovered looks pressed") << false << true << true << false << true;
        QTest::newRow("pressed but disabled") << true << false << false << false << false;
        QTest::newRow("hovered while loading") << false << true << true << true << false;
        QTest::newRow("pressed while loading") << true << true << true << true << false;
    }

    void flatButtonActive() {
        QFETCH(bool, pressed);
        QFETCH(bool, hovered);
        QFETCH(bool, enabled);
        QFETCH(bool, loading);
        QFETCH(bool, active);
        QCOMPARE(FlatButtonStyle::isActive(pressed, hovered, enabled, loading), active);
    }

    // Fill, optional stroke and content colour for each variant, enabled flag and active flag.
    // Disabled Primary, Secondary and Danger share disabledFill with muted content. Ghost stays
    // transparent when disabled, even with active set. Danger uses literal colours instead of
    // palette accessors.
    void flatButtonColors_data() {
        QTest::addColumn<KilapoButtonVariant>("variant");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<std::optional<QColor>>("stroke");
        QTest::addColumn<QColor>("content");
        // Converted to QColor so that it matches the QColor fill column. A raw Qt::GlobalColor
        // would be a different type in the row.
        const QColor clear = Qt::transparent;
        QTest::newRow("primary") << V::Primary << true << false << C::primaryAction() << none()
                                 << C::onPrimary();
        QTest::newRow("primary active")
            << V::Primary << true << true << C::pressed() << none() << C::onPrimary();
        QTest::newRow("primary disabled")
            << V::Primary << false << false << C::disabledFill() << none() << C::muted();
        // std::optional(…) deduces std::optional<QColor>, matching the stroke column. Only
        // Secondary expects a stroke, and only while enabled.
        QTest::newRow("secondary") << V::Secondary << true << false << C::surfaceRaised()
                                   << std::optional(C::subtle()) << C::ink();
        QTest::newRow("secondary active") << V::Secondary << true << true << C::infoBackground()
                                          << std::optional(C::subtle()) << C::ink();
        // Disabling Secondary also drops its stroke to none, so every disabled variant is
        // borderless.
        QTest::newRow("secondary disabled loses its border")
            << V::Secondary << false << false << C::disabledFill() << none() << C::muted();
        QTest::newRow("ghost") << V::Ghost << true << false << clear << none()
                               << C::primaryAction();
        QTest::newRow("ghost active")
            << V::Ghost << true << true << C::infoBackground() << none() << C::primaryAction();
        QTest::newRow("ghost disabled")
            << V::Ghost << false << false << clear << none() << C::muted();
        QTest::newRow("ghost disabled, even if active")
            << V::Ghost << false << true << clear << none() << C::muted();
        QTest::newRow("danger") << V::Danger << true << false << QColor(0xAF0046) << none()
                                << C::onPrimary();
        QTest::newRow("danger active")
            << V::Danger << true << true << QColor(0x880036) << none() << C::onPrimary();
        QTest::newRow("danger disabled")
            << V::Danger << false << false << C::disabledFill() << none() << C::muted();
    }

    void flatButtonColors() {
        QFETCH(KilapoButtonVariant, variant);
        QFETCH(bool, enabled);
        QFETCH(bool, active);
        QFETCH(QColor, fill);
        QFETCH(std::optional<QColor>, stroke);
        QFETCH(QColor, content);
        // A single call yields all three colours, so each row checks the fill, stroke and content
        // that one state produces together.
        const FlatButtonColors colors = FlatButtonStyle::colors(variant, enabled, active);
        QCOMPARE(colors.fill, fill);
        QCOMPARE(colors.stroke, stroke);
        QCOMPARE(colors.content, content);
    }

    // Stroke colour comes from validation first. Error and Success keep their colour when focused,
    // and only None switches to brand on focus. Width depends on focus alone: 1.0 unfocused and
    // 2.0 focused, for every validation.
    void fieldStroke_data() {
        QTest::addColumn<PixelFieldValidation>("validation");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QColor>("stroke");
        QTest::addColumn<qreal>("flatWidth");
        QTest::newRow("none") << F::None << false << C::subtle() << 1.0;
        QTest::newRow("none focused") << F::None << true << C::brand() << 2.0;
        QTest::newRow("error") << F::Error << false << C::negative() << 1.0;
        QTest::newRow("error wins over focus") << F::Error << true << C::negative() << 2.0;
        QTest::newRow("success") << F::Success << false << C::positive() << 1.0;
        QTest::newRow("success focused") << F::Success << true << C::positive() << 2.0;
    }

    void fieldStroke() {
        QFETCH(PixelFieldValidation, validation);
        QFETCH(bool, focused);
        QFETCH(QColor, stroke);
        QFETCH(qreal, flatWidth);
        // The same expected stroke is checked through strokeColor, the flat look and the pixel
        // look. The three entry points must agree for every validation and focus pair.
        QCOMPARE(TextFieldLook::strokeColor(validation, focused), stroke);
        // The flat look is built as enabled. The pixel look below is enabled and not read-only, so
        // only validation and focus vary.
        const FlatFieldLook flat = TextFieldLook::flat(validation, true, focused);
        QCOMPARE(flat.stroke, stroke);
        QCOMPARE(flat.strokeWidth, flatWidth);
        QCOMPARE(TextFieldLook::pixel(validation, true, false, focused).stroke, stroke);
    }

    void fieldHelperColours() {
        // Helper text uses muted for None and a literal colour for each of Error and Success.
        QCOMPARE(TextFieldLook::helperColor(F::None), C::muted());
        QCOMPARE(TextFieldLook::helperColor(F::Error), QColor(0xAF0046));
        QCOMPARE(TextFieldLook::helperColor(F::Success), QColor(0x12670E));
    }

    void flatFieldFill() {
        // The second argument is the enabled flag, and it alone switches the fill here between
        // surfaceRaised and surface.
        QCOMPARE(TextFieldLook::flat(F::None, true, false).fill, C::surfaceRaised());
        QCOMPARE(TextFieldLook::flat(F::None, false, false).fill, C::surface());
    }

    // With validation fixed at None, read-only and disabled both move the fill to infoBackground,
    // but only disabled mutes the text. The focus ring is present only in the focused, enabled
    // row.
    void pixelFieldLook_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<std::optional<QColor>>("ring");
        QTest::addColumn<QColor>("text");
        QTest::newRow("empty and enabled")
            << true << false << false << C::surfaceRaised() << none() << C::ink();
        QTest::newRow("focused rings the panel") << true << false << true << C::surfaceRaised()
                                                 << std::optional(C::infoBackground()) << C::ink();
        QTest::newRow("read-only keeps ink")
            << true << true << false << C::infoBackground() << none() << C::ink();
        QTest::newRow("disabled turns muted")
            << false << false << false << C::infoBackground() << none() << C::muted();
        QTest::newRow("disabled and read-only")
            << false << true << false << C::infoBackground() << none() << C::muted();
    }

    void pixelFieldLook() {
        QFETCH(bool, enabled);
        QFETCH(bool, readOnly);
        QFETCH(bool, focused);
        QFETCH(QColor, fill);
        QFETCH(std::optional<QColor>, ring);
        QFETCH(QColor, text);
        // The focus ring is optional, so comparing against none() checks that no ring is drawn at
        // all, not that it has some colour.
        const PixelFieldLook look = TextFieldLook::pixel(F::None, enabled, readOnly, focused);
        QCOMPARE(look.fill, fill);
        QCOMPARE(look.focusRing, ring);
        QCOMPARE(look.text, text);
    }

    void validationTexts() {
        // Every validation's text must parse back to the same value. text and fromText therefore
        // stay inverses over the full set from all().
        for (PixelFieldValidation v : PixelFieldValidations::all())
            QCOMPARE(PixelFieldValidations::fromText(PixelFieldValidations::text(v)),
                     std::optional(v));
        // Parsing rejects "Error" in this capitalisation and rejects the empty string, returning
        // an empty optional instead of a default value.
        QVERIFY(!PixelFieldValidations::fromText(QStringLiteral("Error")).has_value());
        QVERIFY(!PixelFieldValidations::fromText(QString()).has_value());
    }

    // Each tone maps to one foreground and one background. Neutral repeats Info's background with
    // its own foreground.
    void statusBadgeTones_data() {
        QTest::addColumn<KilapoTone>("tone");
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        QTest::newRow("info") << KilapoTone::Info << QColor(0x2069DE) << QColor(0xE9F1FE);
        QTest::newRow("success") << KilapoTone::Success << QColor(0x12670E) << QColor(0xEAFEE9);
        QTest::newRow("warning") << KilapoTone::Warning << QColor(0x6B681A) << QColor(0xFFFEEC);
        QTest::newRow("error") << KilapoTone::Error << QColor(0xAF0046) << QColor(0xFEE6EF);
        QTest::newRow("neutral shares info's background")
            << KilapoTone::Neutral << QColor(0x596172) << QColor(0xE9F1FE);
    }

    void statusBadgeTones() {
        QFETCH(KilapoTone, tone);
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        // The braced expected value sits in extra parentheses because QCOMPARE is a macro. Without
        // them, the comma inside the braces would split it into separate macro arguments.
        QCOMPARE(FlatStatusBadgeLook::of(tone), (FlatStatusBadgeLook{foreground, background}));
    }

    // Selected wins over off. A segment that is both keeps the selected text and fill, and off
    // only mutes an unselected one.
    void segmentLook_data() {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("off");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("fill");
        QTest::newRow("plain") << false << false << C::ink() << C::infoBackground();
        QTest::newRow("chosen") << true << false << C::onPrimary() << C::primaryAction();
        QTest::newRow("off") << false << true << C::muted() << C::infoBackground();
        QTest::newRow("chosen and off keeps the chosen look")
            << true << true << C::onPrimary() << C::primaryAction();
    }

    void segmentLook() {
        QFETCH(bool, selected);
        QFETCH(bool, off);
        QFETCH(QColor, text);
        QFETCH(QColor, fill);
        QCOMPARE(PixelSegmentLook::of(selected, off), (PixelSegmentLook{text, fill}));
    }

    // canDecrease looks only at the lower bound and canIncrease only at the upper one. A value
    // outside the range can be stepped back toward it: 7 in 0…5 may decrease but not increase, and
    // −2 may increase but not decrease.
    void stepperBounds_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("lower");
        QTest::addColumn<qint64>("upper");
        QTest::addColumn<bool>("canDecrease");
        QTest::addColumn<bool>("canIncrease");
        QTest::newRow("1 in 1…5") << qint64(1) << qint64(1) << qint64(5) << false << true;
        QTest::newRow("3 in 1…5") << qint64(3) << qint64(1) << qint64(5) << true << true;
        QTest::newRow("5 in 1…5") << qint64(5) << qint64(1) << qint64(5) << true << false;
        QTest::newRow("0 in 0…0") << qint64(0) << qint64(0) << qint64(0) << false << false;
        QTest::newRow("7 in 0…5 comes back")
            << qint64(7) << qint64(0) << qint64(5) << true << false;
        QTest::newRow("-2 in 0…5 comes back")
            << qint64(-2) << qint64(0) << qint64(5) << false << true;
        // 2^40 in a range up to 2^41 checks that the bounds stay 64-bit. Truncating to 32 bits
        // would turn both values into 0 and lock both buttons.
        QTest::newRow("beyond 32 bits")
            << (qint64(1) << 40) << qint64(0) << (qint64(1) << 41) << true << true;
    }

    void stepperBounds() {
        QFETCH(qint64, value);
        QFETCH(qint64, lower);
        QFETCH(qint64, upper);
        QFETCH(bool, canDecrease);
        QFETCH(bool, canIncrease);
        QCOMPARE(PixelStepperRules::canDecrease(value, lower), canDecrease);
        QCOMPARE(PixelStepperRules::canIncrease(value, upper), canIncrease);
    }

    void stepperLooks() {
        // The step button look is three colours in declaration order. Enabled uses surfaceRaised,
        // ink and primaryAction, and disabled uses infoBackground, subtle and muted.
        QCOMPARE(PixelStepperRules::stepButtonLook(true),
                 (PixelStepButtonLook{C::surfaceRaised(), C::ink(), C::primaryAction()}));
        QCOMPARE(PixelStepperRules::stepButtonLook(false),
                 (PixelStepButtonLook{C::infoBackground(), C::subtle(), C::muted()}));
        QCOMPARE(PixelStepperRules::numberColor(true), C::ink());
        QCOMPARE(PixelStepperRules::numberColor(false), C::muted());
        // numberText prints the full 64-bit value with a minus sign where needed. 1 << 40 gives
        // "1099511627776".
        QCOMPARE(PixelStepperRules::numberText(7), QStringLiteral("7"));
        QCOMPARE(PixelStepperRules::numberText(-3), QStringLiteral("-3"));
        QCOMPARE(PixelStepperRules::numberText(qint64(1) << 40), QStringLiteral("1099511627776"));
    }

    // Disabling changes only the track to infoBackground and the border to subtle. The knob
    // depends solely on the on flag: onPrimary when on, muted when off.
    void switchLook_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QColor>("track");
        QTest::addColumn<QColor>("border");
        QTest::addColumn<QColor>("knob");
        QTest::newRow("on") << true << true << C::primaryAction() << C::ink() << C::onPrimary();
        QTest::newRow("off") << false << true << C::surfaceRaised() << C::ink() << C::muted();
        QTest::newRow("on, disabled")
            << true << false << C::infoBackground() << C::subtle() << C::onPrimary();
        QTest::newRow("off, disabled")
            << false << false << C::infoBackground() << C::subtle() << C::muted();
    }

    void switchLook() {
        QFETCH(bool, on);
        QFETCH(bool, enabled);
        QFETCH(QColor, track);
        QFETCH(QColor, border);
        QFETCH(QColor, knob);
        QCOMPARE(PixelSwitchLook::of(on, enabled), (PixelSwitchLook{track, border, knob}));
    }

    // Only on and enabled together are lit, and the border stays subtle in every row. A disabled
    // chip looks the same whether on or off.
    void chipLook_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("lit");
        QTest::addColumn<QColor>("content");
        QTest::addColumn<QColor>("fill");
        QTest::newRow("on is lit") << true << true << true << C::onPrimary() << C::primaryAction();
        QTest::newRow("off") << false << true << false << C::ink() << C::surfaceRaised();
        QTest::newRow("on but disabled is unlit")
            << true << false << false << C::muted() << C::infoBackground();
        QTest::newRow("off and disabled")
            << false << false << false << C::muted() << C::infoBackground();
    }

    void chipLook() {
        QFETCH(bool, on);
        QFETCH(bool, enabled);
        QFETCH(bool, lit);
        QFETCH(QColor, content);
        QFETCH(QColor, fill);
        QCOMPARE(PixelChipLook::of(on, enabled), (PixelChipLook{lit, content, fill, C::subtle()}));
    }

    // Capturing swaps the icon to refresh, ignores presses and drops the raised look. Disabled
    // uses border for both the outline and the icon, never sinks, and keeps the icon the capture
    // state chose. Only the idle, enabled, unpressed row is raised.
    void shutterStates_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("capturing");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("sunk");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("border");
        QTest::addColumn<PixelIconName>("icon");
        QTest::addColumn<QColor>("iconColor");
        QTest::addColumn<bool>("raised");
        const auto cam = PixelIconName::camera;
        const auto refresh = PixelIconName::refresh;
        QTest::newRow("idle") << true << false << false << false << C::primaryAction() << C::ink()
                              << cam << C::onPrimary() << true;
        // Pressing while idle sinks the button, fills it with pressed and removes the raised look
        // in the same state.
        QTest::newRow("idle, pressed: sunk") << true << false << true << true << C::pressed()
                                             << C::ink() << cam << C::onPrimary() << false;
        QTest::newRow("capturing") << true << true << false << false << C::primaryAction()
                                   << C::ink() << refresh << C::onPrimary() << false;
        QTest::newRow("capturing shows no press")
            << true << true << true << false << C::primaryAction() << C::ink() << refresh
            << C::onPrimary() << false;
        QTest::newRow("disabled") << false << false << false << false << C::infoBackground()
                                  << C::border() << cam << C::border() << false;
        QTest::newRow("disabled never sinks")
            << false << false << true << false << C::infoBackground() << C::border() << cam
            << C::border() << false;
        QTest::newRow("disabled, capturing")
            << false << true << false << false << C::infoBackground() << C::border() << refresh
            << C::border() << false;
        QTest::newRow("disabled, capturing, pressed")
            << false << true << true << false << C::infoBackground() << C::border() << refresh
            << C::border() << false;
    }

    void shutterStates() {
        QFETCH(bool, enabled);
        QFETCH(bool, capturing);
        QFETCH(bool, pressed);
        QFETCH(bool, sunk);
        QFETCH(QColor, fill);
        QFETCH(QColor, border);
        QFETCH(PixelIconName, icon);
        QFETCH(QColor, iconColor);
        QFETCH(bool, raised);
        QCOMPARE(PixelShutterLook::of(enabled, capturing, pressed),
                 (PixelShutterLook{sunk, fill, border, icon, iconColor, raised}));
    }

    void starsLitAndScaled_data() {
        QTest::addColumn<int>("rating");
        QTest::addColumn<QList<bool>>("lit");
        QTest::addColumn<QList<qreal>>("scales");
        // Five stars, numbered 1 to 5. A rating of zero or below lights none and grows none.
        QTest::newRow("none") << 0 << QList<bool>{false, false, false, false, false}
                              << QList<qreal>{1, 1, 1, 1, 1};
        QTest::newRow("below none")
            << -4 << QList<bool>{false, false, false, false, false} << QList<qreal>{1, 1, 1, 1, 1};
        // Stars up to the rating are lit, and the star equal to the rating alone scales to 1.08.
        // With 3, stars 1 to 3 are lit and star 3 grows.
        QTest::newRow("three") << 3 << QList<bool>{true, true, true, false, false}
                               << QList<qreal>{1, 1, 1.08, 1, 1};
        QTest::newRow("five") << 5 << QList<bool>{true, true, true, true, true}
                              << QList<qreal>{1, 1, 1, 1, 1.08};
        // A rating of 7 lights every star, but no star number equals 7, so none grows.
        QTest::newRow("above the maximum lights all, grows none")
            << 7 << QList<bool>{true, true, true, true, true} << QList<qreal>{1, 1, 1, 1, 1};
    }

    void starsLitAndScaled() {
        QFETCH(int, rating);
        QFETCH(QList<bool>, lit);
        QFETCH(QList<qreal>, scales);
        // Star numbers start at 1 while the expected lists start at 0, hence the index star - 1.
        for (int star = 1; star <= 5; ++star) {
            QCOMPARE(PixelRatingRules::isLit(star, rating), lit[star - 1]);
            // The colour must follow the lit flag, with one literal for lit stars and one for
            // unlit ones.
            QCOMPARE(PixelRatingRules::starColor(star, rating),
                     lit[star - 1] ? QColor(0xFFF83F) : QColor(0xE6E7EA));
            QCOMPARE(PixelRatingRules::starScale(star, rating), scales[star - 1]);
        }
    }

    void starTexts() {
        // The label puts the count before "bintang". The value reads "<rating> dari <maximum>",
        // including a rating of 0.
        QCOMPARE(PixelRatingRules::starLabel(3), QStringLiteral("3 bintang"));
        QCOMPARE(PixelRatingRules::ratingValue(4, 5), QStringLiteral("4 dari 5"));
        QCOMPARE(PixelRatingRules::ratingValue(0, 5), QStringLiteral("0 dari 5"));
    }

    // Each control point starts at a corner of the frame and moves toward the centre by the pinch
    // fraction. At 0.82 the top-right corner (85, 0) moves to x = 85 − 0.82 × 42.5 = 50.15 and y =
    // 0.82 × 50 = 41. A pinch of 0 leaves the corners in place, and 1 collapses all four onto the
    // centre.
    void sparkleControlPoints_data() {
        QTest::addColumn<qreal>("pinch");
        QTest::addColumn<QList<QPointF>>("controls");
        const QRectF star(0, 0, 85, 100);
        // Corners top-right, bottom-right, bottom-left, top-left, each pulled to (42.5, 50).
        QTest::newRow("0.82") << 0.82
                              << QList<QPointF>{{85 - 0.82 * 42.5, 0.82 * 50},
                                                {85 - 0.82 * 42.5, 100 - 0.82 * 50},
                                                {0.82 * 42.5, 100 - 0.82 * 50},
                                                {0.82 * 42.5, 0.82 * 50}};
        QTest::newRow("0 sits on the corners")
            << 0.0 << QList<QPointF>{{85, 0}, {85, 100}, {0, 100}, {0, 0}};
        QTest::newRow("1 sits on the centre")
            << 1.0 << QList<QPointF>{{42.5, 50}, {42.5, 50}, {42.5, 50}, {42.5, 50}};
    }

    void sparkleControlPoints() {
        QFETCH(qreal, pinch);
        QFETCH(QList<QPointF>, controls);
        const QRectF rect(0, 0, 85, 100);
        // The tips are the midpoints of the frame's edges, clockwise from the top: top, right,
        // bottom, left.
        const QList<QPointF> tips = SparkleShape::tips(rect);
        QCOMPARE(tips, (QList<QPointF>{{42.5, 0}, {85, 50}, {42.5, 100}, {0, 50}}));
        for (int i = 0; i < 4; ++i) {
            // Curve i runs from tip i to the next tip. The modulo wraps curve 3 from the left tip
            // back to the top one.
            const QPointF c = SparkleShape::controlPoint(rect, tips[i], tips[(i + 1) % 4], pinch);
            QVERIFY2(
                qFuzzyCompare(c.x() + 1, controls[i].x() + 1) &&
                    qFuzzyCompare(c.y() + 1, controls[i].y() + 1),
                qPrintable(QStringLiteral("curve %1 at (%2, %3)").arg(i).arg(c.x()).arg(c.y())));
        }
        // The path runs tip to tip through those control points, clockwise from the top.
        const QPainterPath path = SparkleShape::path(rect, pinch);
        QCOMPARE(path.elementAt(0).type, QPainterPath::MoveToElement);
        QCOMPARE(QPointF(path.elementAt(0)), tips[0]);
        // The tips touch all four edges and the control points lie within the frame, so the path's
        // bounds equal the frame exactly.
        QCOMPARE(path.boundingRect(), rect);
    }

    // Only a square frame is symmetric about its diagonals, so the mirror check uses a 60 × 60
    // square at a 0.82 pinch.
    void sparkleIsSymmetricInASquareAndTallInItsFrame() {
        const QRectF square(10, 10, 60, 60);
        const QPointF c = square.center();
        const QList<QPointF> tips = SparkleShape::tips(square);
        QList<QPointF> points = tips;
        for (int i = 0; i < 4; ++i)
            points << SparkleShape::controlPoint(square, tips[i], tips[(i + 1) % 4], 0.82);
        // Mirrored about either diagonal, every tip and control point lands on one of them.
        const auto contains = [&points](QPointF p) {
            return std::any_of(points.begin(), points.end(),
                               [p](QPointF q) { return QLineF(p, q).length() < 1e-9; });
        };
        for (const QPointF &p : points) {
            const QPointF d = p - c;
            // Swapping the offset's components reflects the point across the diagonal through the
            // centre, and negating the swapped offset reflects it across the other diagonal.
            QVERIFY(contains(c + QPointF(d.y(), d.x())));
            QVERIFY(contains(c - QPointF(d.y(), d.x())));
        }
        // Concave sides: the middle of the diamond's side lies outside the star, its centre
        // inside; in the 85 x 100 frame the tips span 85 by 100.
        const QPainterPath star = SparkleShape::path(QRectF(0, 0, 85, 100), 0.82);
        QVERIFY(star.contains(QPointF(42.5, 50)));
        // (63.75, 25) is the midpoint of the straight side from the top tip (42.5, 0) to the right
        // tip (85, 50). Because the curve bows inward, that point falls outside the filled star.
        QVERIFY(!star.contains(QPointF(42.5 + 85 / 4.0, 25)));
        QCOMPARE(star.boundingRect().size(), QSizeF(85, 100));
    }

    void cardLooks() {
        // False gives the plain panel, and true gives a literal fill and a literal border.
        QCOMPARE(PixelCardLook::panel(false), (PixelCardPanel{C::surfaceRaised(), C::ink()}));
        QCOMPARE(PixelCardLook::panel(true), (PixelCardPanel{QColor(0x2373F4), QColor(0x1952AD)}));
        // Session card colours in declaration order. The true variant makes every field white
        // except the third, which is a literal colour.
        QCOMPARE(PixelCardLook::sessionCard(false),
                 (PixelSessionCardColors{QColor(0x2069DE), QColor(0x07132D), QColor(0x030813),
                                         QColor(0x2069DE), QColor(0x596172)}));
        const QColor white(0xFFFFFF);
        QCOMPARE(PixelCardLook::sessionCard(true),
                 (PixelSessionCardColors{white, white, QColor(0xE8E239), white, white}));
        QCOMPARE(PixelCardLook::layoutCard(false),
                 (PixelLayoutCardColors{C::muted(), C::ink(), C::ink()}));
        // In the true variant all three layout colours are white. The false variant mutes the
        // first field and uses ink for the other two.
        QCOMPARE(PixelCardLook::layoutCard(true), (PixelLayoutCardColors{white, white, white}));
    }

    // The filled fraction is clamped to 0…1. A value below 0 and NaN both give an empty track,
    // while a value above 1 and positive infinity both fill it.
    void qrProgressClamp_data() {
        QTest::addColumn<qreal>("progress");
        QTest::addColumn<qreal>("filled");
        QTest::newRow("-0.2 is an empty track") << -0.2 << 0.0;
        QTest::newRow("0") << 0.0 << 0.0;
        QTest::newRow("0.5 fills half") << 0.5 << 0.5;
        QTest::newRow("1") << 1.0 << 1.0;
        QTest::newRow("1.7 fills it all") << 1.7 << 1.0;
        QTest::newRow("not a number fills nothing")
            << std::numeric_limits<qreal>::quiet_NaN() << 0.0;
        QTest::newRow("infinity fills it all") << std::numeric_limits<qreal>::infinity() << 1.0;
    }

    void qrProgressClamp() {
        QFETCH(qreal, progress);
        QFETCH(qreal, filled);
        QCOMPARE(PixelQRPaymentRules::filledFraction(progress), filled);
    }

    // Only Success and Error have their own status colours. Info, Warning and Neutral all share
    // the same literal colour.
    void qrStatusTone_data() {
        QTest::addColumn<KilapoTone>("tone");
        QTest::addColumn<QColor>("color");
        QTest::newRow("success is green") << KilapoTone::Success << QColor(0x12670E);
        QTest::newRow("error is red") << KilapoTone::Error << QColor(0xAF0046);
        QTest::newRow("info is blue") << KilapoTone::Info << QColor(0x2069DE);
        QTest::newRow("warning is blue too") << KilapoTone::Warning << QColor(0x2069DE);
        QTest::newRow("neutral is blue too") << KilapoTone::Neutral << QColor(0x2069DE);
    }

    void qrStatusTone() {
        QFETCH(KilapoTone, tone);
        QFETCH(QColor, color);
        QCOMPARE(PixelQRPaymentRules::statusColor(tone), color);
    }

    void easeOutCurve() {
        const QEasingCurve curve = KilapoMotion::easeOut();
        // The curve must hit both endpoints exactly, so an animation starts and ends on its
        // values.
        QCOMPARE(curve.valueForProgress(0), 0.0);
        QCOMPARE(curve.valueForProgress(1), 1.0);
        // Fast at the start, slow at the end, never beyond the target.
        QVERIFY(curve.valueForProgress(0.25) > 0.25 + 0.1);
        // Sampled every 0.05, the curve never exceeds 1 beyond a 1e-9 rounding margin, so it does
        // not overshoot.
        for (qreal t = 0; t <= 1; t += 0.05)
            QVERIFY(curve.valueForProgress(t) <= 1.0 + 1e-9);
    }

    // Each row gives a spring's response in seconds, its damping ratio, and the expected settling
    // time in milliseconds. The two 0.85 rows scale with response: 707 × 0.2 / 0.5 ≈ 283. Critical
    // damping takes longer than 0.85, and overdamping at 1.5 roughly doubles the critical time.
    void springMotion_data() {
        QTest::addColumn<qreal>("response");
        QTest::addColumn<qreal>("damping");
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("stepper 0.5 / 0.85") << 0.5 << 0.85 << 707;
        QTest::newRow("stars 0.2 / 0.85") << 0.2 << 0.85 << 283;
        QTest::newRow("critical") << 0.5 << 1.0 << 738;
        QTest::newRow("overdamped") << 0.5 << 1.5 << 1472;
    }

    void springMotion() {
        QFETCH(qreal, response);
        QFETCH(qreal, damping);
        QFETCH(int, milliseconds);
        const int total = KilapoMotion::springMilliseconds(response, damping);
        // The duration may differ from the expected value by up to 3 ms. On failure the message
        // shows the actual total.
        QVERIFY2(qAbs(total - milliseconds) <= 3, qPrintable(QString::number(total)));
        QCOMPARE(KilapoMotion::springValue(response, damping, 0), 0.0);
        // At the reported duration the spring is within 0.0011 of its target, so
        // springMilliseconds marks the point where the motion has settled.
        QVERIFY(qAbs(KilapoMotion::springValue(response, damping, total / 1000.0) - 1) <= 0.0011);
        // Within one response the spring has covered most of the way.
        QVERIFY(KilapoMotion::springValue(response, damping, response) > 0.8);
        // The easing curve follows the spring over the same time, copies included (a long
        // spline once corrupted the heap when copied).
        const QEasingCurve curve = KilapoMotion::springEasing(response, damping);
        // The copy, not the original, is sampled below, so values read after copying are what the
        // check covers.
        const QEasingCurve copy = curve;
        for (int i = 0; i <= 100; ++i) {
            const qreal t = i / 100.0;
            // Progress t through the curve corresponds to t × total milliseconds, converted to
            // seconds for springValue. The curve must stay within 0.003 of it at each of the 101
            // samples.
            const qreal exact = KilapoMotion::springValue(response, damping, t * total / 1000.0);
            QVERIFY2(qAbs(copy.valueForProgress(t) - exact) < 0.003,
                     qPrintable(QStringLiteral("at %1: %2 vs %3")
                                    .arg(t)
                                    .arg(copy.valueForProgress(t))
                                    .arg(exact)));
        }
        // The original curve must still end exactly on 1 after the copy was made and used.
        QCOMPARE(curve.valueForProgress(1), 1.0);
    }

    // Sampling every millisecond, an underdamped spring (0.5, 0.85) peaks above 1 but under 1.01
    // within its first second. An overdamped one (0.5, 1.5) stays at or below 1 for two seconds.
    void underdampedSpringOvershootsSlightly() {
        qreal highest = 0;
        for (qreal t = 0; t < 1; t += 0.001)
            highest = std::max(highest, KilapoMotion::springValue(0.5, 0.85, t));
        QVERIFY(highest > 1.0);
        QVERIFY(highest < 1.01);
        for (qreal t = 0; t < 2; t += 0.001)
            QVERIFY(KilapoMotion::springValue(0.5, 1.5, t) <= 1.0);
    }
};

// QTEST_MAIN supplies main, which creates the application object and runs every private slot. The
// .moc include compiles the meta-object code this file needs, because a Q_OBJECT class is declared
// in a .cpp file.
QTEST_MAIN(TestControlRules)
#include "tst_ControlRules.moc"
