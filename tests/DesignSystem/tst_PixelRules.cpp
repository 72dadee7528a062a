/*
 * Pins the pure rules behind the pixel-styled components: stepped outline geometry, icon and brand
 * asset names, animation phases from elapsed milliseconds, button and alert colours, step-bar
 * states and spoken text, session timer text, version strings and top-bar modes. Each rule is a
 * static function or a small value type, tested directly through data rows without creating any
 * QML items. The resource checks read images under the :/kilapo/images/ prefix, so those resources
 * must be linked into the test binary.
 */
#include "DesignSystem/Brand/KilapoLogoNames.h"
#include "DesignSystem/Brand/MascotNames.h"
#include "DesignSystem/Components/PixelAlertLook.h"
#include "DesignSystem/Components/PixelButtonStyle.h"
#include "DesignSystem/Components/PixelSessionTimerRules.h"
#include "DesignSystem/Components/PixelStepBarRules.h"
#include "DesignSystem/Components/PixelTopBarMode.h"
#include "DesignSystem/Components/SessionStepProgress.h"
#include "DesignSystem/Foundations/AppVersion.h"
#include "DesignSystem/Foundations/KilapoColor.h"
#include "DesignSystem/Pixel/PixelHills.h"
#include "DesignSystem/Pixel/PixelIconName.h"
#include "DesignSystem/Pixel/PixelShape.h"
#include "DesignSystem/Pixel/PixelTimeline.h"

#include <QTest>
#include <QTimeZone>

using C = KilapoColor;
using V = KilapoButtonVariant;
using S = PixelControlState;

class TestPixelRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every outline has twelve points, with each corner cut by a square notch of the step size.
    // For 100x60 at step 4, the top edge runs from x 4 to 96, steps down to y 4, and the right
    // edge runs from y 4 to 56.
    void pixelShapeOutline_data() {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<qreal>("step");
        QTest::addColumn<qreal>("inset");
        QTest::addColumn<QPolygonF>("expected");
        QTest::newRow("100x60 step 4") << QRectF(0, 0, 100, 60) << 4.0 << 0.0
                                       << QPolygonF({{4, 0},
                                                     {96, 0},
                                                     {96, 4},
                                                     {100, 4},
                                                     {100, 56},
                                                     {96, 56},
                                                     {96, 60},
                                                     {4, 60},
                                                     {4, 56},
                                                     {0, 56},
                                                     {0, 4},
                                                     {4, 4}});
        // A zero step still yields twelve points, with the notch points collapsing onto the
        // corners.
        QTest::newRow("step 0 is a rectangle") << QRectF(0, 0, 100, 60) << 0.0 << 0.0
                                               << QPolygonF({{0, 0},
                                                             {100, 0},
                                                             {100, 0},
                                                             {100, 0},
                                                             {100, 60},
                                                             {100, 60},
                                                             {100, 60},
                                                             {0, 60},
                                                             {0, 60},
                                                             {0, 60},
                                                             {0, 0},
                                                             {0, 0}});
        // The step is limited to half the shorter side, 6 / 2 = 3, so the right and left sides
        // shrink to a single point at y 3.
        QTest::newRow("20x6 clamps the step to 3") << QRectF(0, 0, 20, 6) << 4.0 << 0.0
                                                   << QPolygonF({{3, 0},
                                                                 {17, 0},
                                                                 {17, 3},
                                                                 {20, 3},
                                                                 {20, 3},
                                                                 {17, 3},
                                                                 {17, 6},
                                                                 {3, 6},
                                                                 {3, 3},
                                                                 {0, 3},
                                                                 {0, 3},
                                                                 {3, 3}});
        // Step 4 is exactly half of 8, so the top and bottom edges shrink to the point x 4 and the
        // shape encloses no area, yet it keeps twelve points.
        QTest::newRow("8x8 has no area") << QRectF(0, 0, 8, 8) << 4.0 << 0.0
                                         << QPolygonF({{4, 0},
                                                       {4, 0},
                                                       {4, 4},
                                                       {8, 4},
                                                       {8, 4},
                                                       {4, 4},
                                                       {4, 8},
                                                       {4, 8},
                                                       {4, 4},
                                                       {0, 4},
                                                       {0, 4},
                                                       {4, 4}});
        // The inset first shrinks the rectangle by 1 on every side, to 1..99 by 1..59. The step of
        // 4 is then measured from those edges, putting the notches at 5 and 95.
        QTest::newRow("inset 1 draws inside") << QRectF(0, 0, 100, 60) << 4.0 << 1.0
                                              << QPolygonF({{5, 1},
                                                            {95, 1},
                                                            {95, 5},
                                                            {99, 5},
                                                            {99, 55},
                                                            {95, 55},
                                                            {95, 59},
                                                            {5, 59},
                                                            {5, 55},
                                                            {1, 55},
                                                            {1, 5},
                                                            {5, 5}});
    }

    void pixelShapeOutline() {
        QFETCH(QRectF, rect);
        QFETCH(qreal, step);
        QFETCH(qreal, inset);
        QFETCH(QPolygonF, expected);
        QCOMPARE(PixelShape::outline(rect, step, inset), expected);
    }

    // insetBy changes only the inset, and the step set before it stays the same.
    void insettingKeepsTheStep() {
        PixelShape shape;
        shape.setStep(4);
        shape.insetBy(1);
        QCOMPARE(shape.step(), 4.0);
        QCOMPARE(shape.inset(), 1.0);
    }

    // There are eleven valid names, all lower case. Capitalised, prefixed, empty and unlisted text
    // must all give no value.
    void iconNames_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        for (const char *name : {"check", "plus", "close", "arrow", "back", "minus", "camera",
                                 "info", "down", "print", "refresh"})
            QTest::newRow(name) << QString::fromLatin1(name) << true;
        QTest::newRow("Check") << "Check" << false;
        QTest::newRow("INFO") << "INFO" << false;
        QTest::newRow("pixel-check") << "pixel-check" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("clock") << "clock" << false;
    }

    void iconNames() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto name = PixelIconNames::fromText(text);
        QCOMPARE(name.has_value(), valid);
        if (valid) {
            QCOMPARE(PixelIconNames::text(*name), text);
            // The asset name is the text with a pixel- prefix, and each one must exist as a PNG in
            // the resources.
            QCOMPARE(PixelIconNames::assetName(*name), "pixel-" + text);
            QVERIFY2(QFile::exists(":/kilapo/images/pixel-" + text + ".png"), qPrintable(text));
        }
    }

    // all() must yield the icons in this fixed order, the same as the valid rows above.
    void iconsAreListedInOrder() {
        QStringList texts;
        for (PixelIconName name : PixelIconNames::all())
            texts << PixelIconNames::text(name);
        QCOMPARE(texts, QStringList({"check", "plus", "close", "arrow", "back", "minus", "camera",
                                     "info", "down", "print", "refresh"}));
    }

    // Asset names are lower case and hyphenated. Text lookups accept only that form, so camelCase
    // or capitalised input gives no value.
    void brandAssetNames() {
        QCOMPARE(KilapoLogoNames::assetName(KilapoLogoLockup::Horizontal, KilapoLogoTone::White),
                 QStringLiteral("logotype-horizontal-white"));
        QCOMPARE(KilapoLogoNames::assetName(KilapoLogoLockup::Mark, KilapoLogoTone::Blue),
                 QStringLiteral("logomark-blue"));
        QCOMPARE(MascotNames::assetName(Mascot::menjepretKamera),
                 QStringLiteral("mascot-menjepret-kamera"));
        QCOMPARE(MascotNames::assetName(Mascot::terimaKasih),
                 QStringLiteral("mascot-terima-kasih"));
        QCOMPARE(MascotNames::assetName(MascotOverlay::dudukPinggir),
                 QStringLiteral("mascot-overlay-duduk-pinggir"));
        QVERIFY(!MascotNames::poseFromText(QStringLiteral("menunjukKanan")).has_value());
        QCOMPARE(MascotNames::poseFromText(QStringLiteral("menunjuk-kanan")),
                 std::optional(Mascot::menunjukKanan));
        QVERIFY(!KilapoLogoNames::toneFromText(QStringLiteral("Blue")).has_value());
        QVERIFY(!MascotNames::overlayFromText(QStringLiteral("Rebahan")).has_value());
    }

    void everyBrandPictureExists() {
        QStringList names;
        for (auto lockup : KilapoLogoNames::allLockups())
            for (auto tone : KilapoLogoNames::allTones())
                names << KilapoLogoNames::assetName(lockup, tone);
        for (Mascot pose : MascotNames::allPoses())
            names << MascotNames::assetName(pose);
        for (MascotOverlay pose : MascotNames::allOverlays())
            names << MascotNames::assetName(pose);
        names << QStringLiteral("pixel-hills") << QStringLiteral("pixel-clock");
        // The count is 12 logo lockup-tone pairs, 13 poses, 8 overlays and the two extra pictures,
        // 35 in all; changing any list means updating this count.
        QCOMPARE(names.size(), 12 + 13 + 8 + 2);
        // Each PNG is decoded with QImage, so a file that is present but unreadable also fails.
        for (const QString &name : names)
            QVERIFY2(!QImage(":/kilapo/images/" + name + ".png").isNull(), qPrintable(name));
    }

    // A phase lasts a quarter second, and the rows place the time at 4n to 4n+3 quarters. Dot i is
    // fully opaque when i is below the phase and 0.35 otherwise, so phase 0 dims all three dots
    // and phase 3 lights all three.
    void loadingDotsPhase_data() {
        QTest::addColumn<qint64>("quarters");
        QTest::addColumn<QList<qreal>>("opacities");
        QTest::newRow("4n") << qint64(4 * 1000) << QList<qreal>{0.35, 0.35, 0.35};
        QTest::newRow("4n+1") << qint64(4 * 1000 + 1) << QList<qreal>{1, 0.35, 0.35};
        QTest::newRow("4n+2") << qint64(4 * 1000 + 2) << QList<qreal>{1, 1, 0.35};
        QTest::newRow("4n+3") << qint64(4 * 1000 + 3) << QList<qreal>{1, 1, 1};
    }

    void loadingDotsPhase() {
        QFETCH(qint64, quarters);
        QFETCH(QList<qreal>, opacities);
        // Anywhere inside the quarter second gives the same phase.
        for (qint64 ms : {quarters * 250, quarters * 250 + 249}) {
            // Both the first and the last millisecond of a quarter, quarters x 250 and quarters x
            // 250 + 249, must give the same phase.
            const int phase = PixelTimeline::dotsPhase(ms);
            for (int i = 0; i < 3; ++i)
                QCOMPARE(PixelTimeline::dotOpacity(i, phase), opacities[i]);
        }
    }

    // Time is counted from a fixed UTC instant. 510 ms falls in the third quarter second, giving
    // phase 2. 1080 ms is step 9 of 120 ms, which wraps to phase 1 among the eight spinner phases.
    void clockPhasesCountFromTheReferenceDate() {
        const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
        QCOMPARE(PixelTimeline::msecsSinceReference(reference), 0);
        QCOMPARE(PixelTimeline::dotsPhase(
                     PixelTimeline::msecsSinceReference(reference.addMSecs(2 * 250 + 10))),
                 2);
        QCOMPARE(PixelTimeline::spinnerPhase(
                     PixelTimeline::msecsSinceReference(reference.addMSecs(9 * 120))),
                 1);
    }

    // The hills are 72 wider than the offered width, with 1194 as the least width used, so an
    // offer of 800 still gives 1266.
    void hillsWidth_data() {
        QTest::addColumn<qreal>("offered");
        QTest::addColumn<qreal>("width");
        QTest::newRow("1194") << 1194.0 << 1266.0;
        QTest::newRow("1366") << 1366.0 << 1438.0;
        QTest::newRow("narrow") << 800.0 << 1266.0;
    }

    void hillsWidth() {
        QFETCH(qreal, offered);
        QFETCH(qreal, width);
        QCOMPARE(PixelHills::width(offered), width);
    }

    // Disabled wins over every other input. Loading stops a press from showing but keeps hover,
    // and a press shows over hover.
    void buttonState_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<S>("state");
        QTest::addColumn<bool>("sunk");
        QTest::newRow("normal") << true << false << false << false << S::Normal << false;
        QTest::newRow("hovered") << true << false << false << true << S::Hovered << false;
        QTest::newRow("pressed") << true << true << false << true << S::Pressed << true;
        QTest::newRow("disabled") << false << false << false << false << S::Disabled << false;
        QTest::newRow("disabled pressed does not sink")
            << false << true << false << false << S::Disabled << false;
        QTest::newRow("disabled and loading looks disabled")
            << false << false << true << false << S::Disabled << false;
        // With loading set, a press leaves the state Normal and does not sink the button.
        QTest::newRow("loading pressed keeps normal")
            << true << true << true << false << S::Normal << false;
        QTest::newRow("loading hovered keeps hovered")
            << true << false << true << true << S::Hovered << false;
    }

    void buttonState() {
        QFETCH(bool, enabled);
        QFETCH(bool, pressed);
        QFETCH(bool, loading);
        QFETCH(bool, hovered);
        QFETCH(S, state);
        QFETCH(bool, sunk);
        QCOMPARE(PixelButtonStyle::state(enabled, pressed, loading, hovered), state);
        // The button sinks only when it is pressed and enabled and not loading.
        QCOMPARE(PixelButtonStyle::isSunk(pressed, enabled, loading), sunk);
    }

    // Colours are a fill, an optional border, a text colour and a final flag; none marks no
    // border. Ghost variants never have a border. Disabled states share the disabled fill and
    // muted text, and only primary keeps a border.
    void buttonColors_data() {
        QTest::addColumn<V>("variant");
        QTest::addColumn<S>("state");
        QTest::addColumn<PixelButtonColors>("colors");
        const std::optional<QColor> none;
        QTest::newRow("primary normal")
            << V::Primary << S::Normal
            << PixelButtonColors{C::primaryAction(), C::ink(), C::onPrimary(), true};
        QTest::newRow("primary hovered")
            << V::Primary << S::Hovered
            << PixelButtonColors{C::pressed(), C::ink(), C::onPrimary(), true};
        QTest::newRow("primary pressed")
            << V::Primary << S::Pressed
            << PixelButtonColors{C::pressed(), C::ink(), C::onPrimary(), true};
        QTest::newRow("secondary normal")
            << V::Secondary << S::Normal
            << PixelButtonColors{C::surfaceRaised(), C::ink(), C::ink(), true};
        QTest::newRow("secondary pressed")
            << V::Secondary << S::Pressed
            << PixelButtonColors{C::infoBackground(), C::ink(), C::ink(), true};
        QTest::newRow("ghost normal")
            << V::Ghost << S::Normal
            << PixelButtonColors{C::surfaceRaised(), none, C::ink(), false};
        QTest::newRow("ghost hovered")
            << V::Ghost << S::Hovered
            << PixelButtonColors{C::infoBackground(), none, C::ink(), false};
        QTest::newRow("danger normal")
            << V::Danger << S::Normal
            << PixelButtonColors{C::negative(), C::negative(), C::onPrimary(), true};
        // Danger does not change when pressed; only hover changes it, to the light negative fill
        // with negative text.
        QTest::newRow("danger pressed keeps its colours")
            << V::Danger << S::Pressed
            << PixelButtonColors{C::negative(), C::negative(), C::onPrimary(), true};
        QTest::newRow("danger hovered")
            << V::Danger << S::Hovered
            << PixelButtonColors{C::negativeBackground(), C::negative(), C::negative(), true};
        QTest::newRow("primary disabled")
            << V::Primary << S::Disabled
            << PixelButtonColors{C::disabledFill(), C::disabledFill(), C::muted(), false};
        QTest::newRow("secondary disabled")
            << V::Secondary << S::Disabled
            << PixelButtonColors{C::disabledFill(), none, C::muted(), false};
        QTest::newRow("ghost disabled")
            << V::Ghost << S::Disabled
            << PixelButtonColors{C::disabledFill(), none, C::muted(), false};
        QTest::newRow("danger disabled")
            << V::Danger << S::Disabled
            << PixelButtonColors{C::disabledFill(), none, C::muted(), false};
    }

    // The whole colour set for the variant-state pair is compared at once, so having a border or
    // not counts as a difference.
    void buttonColors() {
        QFETCH(V, variant);
        QFETCH(S, state);
        QFETCH(PixelButtonColors, colors);
        QCOMPARE(PixelButtonStyle::colors(variant, state), colors);
    }

    // Each look is an icon, an accent colour and a background. Warning reuses the info icon, and
    // neutral uses the muted colour on the info background.
    void alertLooks_data() {
        QTest::addColumn<KilapoTone>("tone");
        QTest::addColumn<PixelAlertLook>("look");
        QTest::newRow("info") << KilapoTone::Info
                              << PixelAlertLook{PixelIconName::info, C::primaryAction(),
                                                C::infoBackground()};
        QTest::newRow("success") << KilapoTone::Success
                                 << PixelAlertLook{PixelIconName::check, C::positive(),
                                                   C::positiveBackground()};
        QTest::newRow("warning shows info")
            << KilapoTone::Warning
            << PixelAlertLook{PixelIconName::info, C::warning(), C::warningBackground()};
        QTest::newRow("error") << KilapoTone::Error
                               << PixelAlertLook{PixelIconName::close, C::negative(),
                                                 C::negativeBackground()};
        QTest::newRow("neutral") << KilapoTone::Neutral
                                 << PixelAlertLook{PixelIconName::info, C::muted(),
                                                   C::infoBackground()};
    }

    void alertLooks() {
        QFETCH(KilapoTone, tone);
        QFETCH(PixelAlertLook, look);
        QCOMPARE(PixelAlertLook::of(tone), look);
    }

    // States are written one letter per step: P pending, C current, D complete, E error. Steps
    // before the current index are complete, the current one is current and later ones are
    // pending. An error index replaces the state at that step, whether current or complete.
    void stepStates_data() {
        QTest::addColumn<int>("currentIndex");
        QTest::addColumn<QVariant>("errorIndex");
        QTest::addColumn<QString>("states");
        QTest::newRow("first") << 0 << QVariant() << "CPPPPPP";
        QTest::newRow("last") << 6 << QVariant() << "DDDDDDC";
        // Index 7 puts every step behind and -1 puts every step ahead; the index is not clamped.
        QTest::newRow("past the end") << 7 << QVariant() << "DDDDDDD";
        QTest::newRow("before the start") << -1 << QVariant() << "PPPPPPP";
        QTest::newRow("error on current") << 2 << QVariant(2) << "DDEPPPP";
        QTest::newRow("error on a complete step") << 4 << QVariant(1) << "DEDDCPP";
        QTest::newRow("error beyond the list") << 3 << QVariant(9) << "DDDCPPP";
    }

    void stepStates() {
        QFETCH(int, currentIndex);
        QFETCH(QVariant, errorIndex);
        QFETCH(QString, states);
        // An invalid QVariant means the row has no error step.
        const std::optional<int> error =
            errorIndex.isValid() ? std::optional(errorIndex.toInt()) : std::nullopt;
        QString drawn;
        // Exactly seven steps are drawn, so an error index of 9 never matches a step and changes
        // nothing.
        for (int i = 0; i < 7; ++i) {
            switch (PixelStepBarRules::state(i, currentIndex, error)) {
            case PixelStepState::Pending:
                drawn += 'P';
                break;
            case PixelStepState::Current:
                drawn += 'C';
                break;
            case PixelStepState::Complete:
                drawn += 'D';
                break;
            case PixelStepState::Error:
                drawn += 'E';
                break;
            }
        }
        QCOMPARE(drawn, states);
    }

    // Only the current state has a second colour. Pending steps get an empty status word, and the
    // other three states each have their own.
    void stepLooks() {
        using R = PixelStepBarRules;
        QCOMPARE(R::colors(PixelStepState::Pending),
                 (PixelStepColors{C::disabledFill(), std::nullopt, C::muted()}));
        QCOMPARE(R::colors(PixelStepState::Current),
                 (PixelStepColors{C::accent(), C::primaryAction(), C::primaryAction()}));
        QCOMPARE(R::colors(PixelStepState::Complete),
                 (PixelStepColors{C::primaryAction(), std::nullopt, C::primaryAction()}));
        QCOMPARE(R::colors(PixelStepState::Error),
                 (PixelStepColors{C::negative(), std::nullopt, C::negative()}));
        QCOMPARE(R::statusWord(PixelStepState::Pending), QString());
        QCOMPARE(R::statusWord(PixelStepState::Current), QStringLiteral("Saat ini"));
        QCOMPARE(R::statusWord(PixelStepState::Complete), QStringLiteral("Selesai"));
        QCOMPARE(R::statusWord(PixelStepState::Error), QStringLiteral("Cek lagi"));
    }

    // The label counts from currentIndex + 1 over the list size without clamping, so -1 gives 0
    // and an empty list still reports step 1 of 0. The value is the current step's label with its
    // line break replaced by a space, or empty when the index lies outside the list.
    void stepBarSpeech_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("currentIndex");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        const QStringList labels = SessionStepProgress::progressLabels();
        QTest::newRow("first") << labels << 0 << "Langkah 1 dari 7"
                               << "Isi nama & email";
        QTest::newRow("last") << labels << 6 << "Langkah 7 dari 7"
                              << "Cetak foto";
        QTest::newRow("past the end") << labels << 7 << "Langkah 8 dari 7"
                                      << "";
        QTest::newRow("before the start") << labels << -1 << "Langkah 0 dari 7"
                                          << "";
        QTest::newRow("no steps") << QStringList() << 0 << "Langkah 1 dari 0"
                                  << "";
    }

    void stepBarSpeech() {
        QFETCH(QStringList, steps);
        QFETCH(int, currentIndex);
        QFETCH(QString, label);
        QFETCH(QString, value);
        QCOMPARE(PixelStepBarRules::accessibilityLabel(currentIndex, steps.size()), label);
        QCOMPARE(PixelStepBarRules::accessibilityValue(steps, currentIndex), value);
    }

    // The labels carry line breaks for two-line display. Ordinals 0 to 6 map to themselves, and
    // any later ordinal stays on the last step, 6.
    void progressLabelsAndIndex() {
        QCOMPARE(SessionStepProgress::progressLabels(),
                 QStringList({"Isi nama\n& email", "Pilih waktu\nsesi", "Pembayaran", "Pilih frame",
                              "Say cheese!", "Review foto", "Cetak foto"}));
        const QList<int> expected{0, 1, 2, 3, 4, 5, 6, 6, 6, 6};
        for (int ordinal = 0; ordinal < 10; ++ordinal)
            QCOMPARE(SessionStepProgress::currentIndex(ordinal), expected[ordinal]);
    }

    // Negative seconds clamp to zero, and both parts are padded to two digits. Minutes are not
    // wrapped into hours, so 3600 reads 60:00 and 6000 reads 100:00.
    void timerText_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("0") << qint64(0) << "00:00"
                           << "0 menit 0 detik";
        QTest::newRow("-5") << qint64(-5) << "00:00"
                            << "0 menit 0 detik";
        QTest::newRow("59") << qint64(59) << "00:59"
                            << "0 menit 59 detik";
        QTest::newRow("60") << qint64(60) << "01:00"
                            << "1 menit 0 detik";
        QTest::newRow("91") << qint64(91) << "01:31"
                            << "1 menit 31 detik";
        QTest::newRow("3599") << qint64(3599) << "59:59"
                              << "59 menit 59 detik";
        QTest::newRow("3600") << qint64(3600) << "60:00"
                              << "60 menit 0 detik";
        QTest::newRow("6000") << qint64(6000) << "100:00"
                              << "100 menit 0 detik";
    }

    void timerText() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QFETCH(QString, spoken);
        QCOMPARE(PixelSessionTimerRules::text(seconds), text);
        QCOMPARE(PixelSessionTimerRules::spokenValue(seconds), spoken);
    }

    // Partial seconds round up: 90.2 s gives 91, exactly 90 s gives 90 and 1 ms gives 1. A
    // deadline at or before now gives 0.
    void remainingSecondsRoundUpAndStopAtZero() {
        const QDateTime now(QDate(2025, 3, 1), QTime(10, 0), QTimeZone::utc());
        using R = PixelSessionTimerRules;
        QCOMPARE(R::remainingSeconds(now.addMSecs(90200), now), 91);
        QCOMPARE(R::remainingSeconds(now.addMSecs(90000), now), 90);
        QCOMPARE(R::remainingSeconds(now.addMSecs(1), now), 1);
        QCOMPARE(R::remainingSeconds(now, now), 0);
        QCOMPARE(R::remainingSeconds(now.addSecs(-30), now), 0);
    }

    // The short form is v plus the first non-empty dot-separated part, so 1.4.2 gives v1 and ..3
    // gives v3. When no part is non-empty the whole text is kept, so empty text gives v and ...
    // gives v....
    void appVersionShort_data() {
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("shortForm");
        QTest::newRow("1.4.2") << "1.4.2"
                               << "v1";
        QTest::newRow("12") << "12"
                            << "v12";
        QTest::newRow("..3") << "..3"
                             << "v3";
        QTest::newRow("empty") << ""
                               << "v";
        QTest::newRow("only dots") << "..."
                                   << "v...";
    }

    void appVersionShort() {
        QFETCH(QString, full);
        QFETCH(QString, shortForm);
        QCOMPARE(AppVersion::shortFrom(full), shortForm);
    }

    // With no configured version the full version is 2, and a version that is passed in comes back
    // unchanged.
    void appVersionFull() {
        QCOMPARE(AppVersion::fullFrom(std::nullopt), QStringLiteral("2"));
        QCOMPARE(AppVersion::shortFrom(AppVersion::fullFrom(std::nullopt)), QStringLiteral("v2"));
        QCOMPARE(AppVersion::fullFrom(QStringLiteral("1.0.0")), QStringLiteral("1.0.0"));
        // The build's own version, from the project's configuration.
        QCOMPARE(AppVersion::full(), QStringLiteral("1.0.0"));
        // The short form of the build's version keeps only its first part.
        QCOMPARE(AppVersion::shortVersion(), QStringLiteral("v1"));
    }

    // Session mode prefixes its text with a fixed session label, brand mode shows its text as is
    // with the logo not leading, and help mode has fixed text.
    void topBarModes_data() {
        QTest::addColumn<PixelTopBarMode>("mode");
        QTest::addColumn<QString>("info");
        QTest::addColumn<bool>("logoLeads");
        QTest::newRow("session") << PixelTopBarMode::session("abc") << "Sesi / abc" << true;
        QTest::newRow("brand") << PixelTopBarMode::brand("v1") << "v1" << false;
        QTest::newRow("help") << PixelTopBarMode::help() << "Butuh bantuan?" << true;
    }

    void topBarModes() {
        QFETCH(PixelTopBarMode, mode);
        QFETCH(QString, info);
        QFETCH(bool, logoLeads);
        QCOMPARE(mode.infoText(), info);
        QCOMPARE(mode.logoLeads(), logoLeads);
    }

    // Modes are equal only when both kind and text match, so the same text under different kinds
    // is unequal.
    void topBarModesCompareByKindAndText() {
        QVERIFY(PixelTopBarMode::session("v1") != PixelTopBarMode::brand("v1"));
        QVERIFY(PixelTopBarMode::help() == PixelTopBarMode::help());
        QVERIFY(PixelTopBarMode::session("a") != PixelTopBarMode::session("b"));
    }

    // Phase p lights cell p and the two cells before it, wrapping around eight cells: phase 0
    // lights 0, 7 and 6, and phase 7 lights 5, 6 and 7.
    void spinnerLitCells_data() {
        QTest::addColumn<int>("phase");
        QTest::addColumn<QList<int>>("lit");
        QTest::newRow("0") << 0 << QList<int>{0, 6, 7};
        QTest::newRow("1") << 1 << QList<int>{0, 1, 7};
        QTest::newRow("2") << 2 << QList<int>{0, 1, 2};
        QTest::newRow("7") << 7 << QList<int>{5, 6, 7};
    }

    void spinnerLitCells() {
        QFETCH(int, phase);
        QFETCH(QList<int>, lit);
        QList<int> drawn;
        for (int cell = 0; cell < 8; ++cell) {
            if (PixelTimeline::spinnerCellLit(cell, phase))
                drawn << cell;
        }
        QCOMPARE(drawn, lit);
    }

    // The cells sit on a 24 by 24 square at 12-unit spacing, starting at the top middle and
    // running clockwise.
    void spinnerRingRunsClockwiseFromTopMiddle() {
        QCOMPARE(PixelTimeline::spinnerRing(),
                 QList<QPoint>(
                     {{12, 0}, {24, 0}, {24, 12}, {24, 24}, {12, 24}, {0, 24}, {0, 12}, {0, 0}}));
        // Sampling every 37 ms over two seconds hits every 120 ms phase and checks that exactly
        // three cells are lit each time.
        for (qint64 ms = 0; ms < 2000; ms += 37) {
            const int phase = PixelTimeline::spinnerPhase(ms);
            int lit = 0;
            for (int cell = 0; cell < 8; ++cell)
                lit += PixelTimeline::spinnerCellLit(cell, phase) ? 1 : 0;
            QCOMPARE(lit, 3);
        }
    }
};

QTEST_MAIN(TestPixelRules)
#include "tst_PixelRules.moc"
