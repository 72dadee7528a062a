/*
 * Runs the text style without loading any fonts, so every face lookup fails and the style falls
 * back to size-based formulas. The checks pin those fallback figures and show that a missing face
 * still leaves the reported face name, family and pixel size in place.
 */
#include "DesignSystem/Foundations/KilapoFonts.h"
#include "DesignSystem/Foundations/KilapoTextStyle.h"

#include <QTest>

using Family = KilapoFontFamily;
using Scale = KilapoTypeScale;
using Weight = KilapoFontWeight;

// This process never loads the booth's fonts, so every face is missing.
class TestKilapoTextStyleWithoutFonts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void facesAreMissing() {
        QVERIFY(!KilapoFonts::find(QStringLiteral("Silkscreen-Regular"), 16).has_value());
        QVERIFY(!KilapoFonts::find(QStringLiteral("PlusJakartaSans-Bold"), 16).has_value());
    }

    void lineSpacingFallsBackToOnePointTwoTimesTheSize() {
        for (Family family : {Family::pixel, Family::flat}) {
            const KilapoTextStyle style{family, Scale::paragraphLarge, Weight::regular};
            // For paragraphLarge, 1.2 x 18 = 21.6 is the natural height, leaving 24 - 21.6 of
            // spacing; countdown's 86.4 exceeds its 80 px step, so its spacing is 0.
            QCOMPARE(style.naturalLineHeight(), 21.6);
            QCOMPARE(style.lineSpacing(), 24 - 21.6);
            const KilapoTextStyle countdown{family, Scale::countdown, Weight::bold};
            QCOMPARE(countdown.lineSpacing(), 0.0);
        }
    }

    void flatGlyphHeightFallsBackAndPixelStays() {
        const KilapoTextStyle flat{Family::flat, Scale::headingSmall, Weight::semibold};
        // headingSmall is 28 px: flat falls back to 0.7 x 28 = 19.6, while pixel keeps 0.625 x 28
        // = 17.5.
        QCOMPARE(flat.glyphHeight(), 19.6);
        const KilapoTextStyle pixel{Family::pixel, Scale::headingSmall, Weight::semibold};
        QCOMPARE(pixel.glyphHeight(), 17.5);
    }

    void theFontStillNamesTheFace() {
        const KilapoTextStyle style{Family::flat, Scale::paragraphMedium, Weight::semibold};
        QCOMPARE(style.postScriptName(), QStringLiteral("PlusJakartaSans-SemiBold"));
        QCOMPARE(style.font().family(), QStringLiteral("Plus Jakarta Sans"));
        QCOMPARE(style.font().pixelSize(), 16);
    }
};

QTEST_MAIN(TestKilapoTextStyleWithoutFonts)
#include "tst_KilapoTextStyleWithoutFonts.moc"
