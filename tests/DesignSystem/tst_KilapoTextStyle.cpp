/*
 * Checks the text style type, which turns a font family, a type-scale step and a weight into a
 * size, a line height, a spacing, a glyph height and a QFont. The embedded faces are loaded once
 * in initTestCase, so every later slot sees real font metrics. Data-driven slots pair each scale
 * step with its pixel size and line height, and each family-weight pair with the face it resolves
 * to. Other slots pin the fallback formulas used when no metrics are passed, show that loaded
 * metrics replace them, and check that the QML text item reads the same style by name.
 */
#include "DesignSystem/Foundations/KilapoFonts.h"
#include "DesignSystem/Foundations/KilapoTextStyle.h"
#include "support/QmlObjectFixture.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QTest>

using Family = KilapoFontFamily;
using Scale = KilapoTypeScale;
using Weight = KilapoFontWeight;

class TestKilapoTextStyle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Loading must succeed before any other slot runs, because find() and the QFontInfo checks
    // below need the faces registered in this process.
    void initTestCase() { QVERIFY(KilapoFonts::load()); }

    // Rows list the steps in the order allScales() must return them, so index also checks each
    // step's position.
    void stepsHaveTheirSizeAndLineHeight_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<Scale>("scale");
        QTest::addColumn<qreal>("size");
        QTest::addColumn<qreal>("lineHeight");
        QTest::newRow("headingLarge") << 0 << Scale::headingLarge << 36.0 << 44.0;
        QTest::newRow("headingMedium") << 1 << Scale::headingMedium << 32.0 << 40.0;
        QTest::newRow("headingSmall") << 2 << Scale::headingSmall << 28.0 << 36.0;
        QTest::newRow("paragraphLarge") << 3 << Scale::paragraphLarge << 18.0 << 24.0;
        QTest::newRow("paragraphMedium") << 4 << Scale::paragraphMedium << 16.0 << 20.0;
        QTest::newRow("paragraphSmall") << 5 << Scale::paragraphSmall << 12.0 << 16.0;
        QTest::newRow("countdown") << 6 << Scale::countdown << 72.0 << 80.0;
    }

    // allScales() must hold exactly seven steps, and the row's step must sit at the row's index.
    void stepsHaveTheirSizeAndLineHeight() {
        QFETCH(int, index);
        QFETCH(Scale, scale);
        QFETCH(qreal, size);
        QFETCH(qreal, lineHeight);
        QCOMPARE(KilapoTextStyle::allScales().size(), 7);
        QCOMPARE(KilapoTextStyle::allScales().at(index), scale);
        QCOMPARE(KilapoTextStyle::size(scale), size);
        QCOMPARE(KilapoTextStyle::lineHeight(scale), lineHeight);
        // Both families must give the same pixel size, rounded from the step size; every size here
        // is a whole number, so qRound leaves it unchanged.
        for (Family family : {Family::pixel, Family::flat}) {
            const KilapoTextStyle style{family, scale, Weight::regular};
            QCOMPARE(style.font().pixelSize(), qRound(size));
        }
    }

    // The pixel family has only two faces: medium falls back to the regular face and semibold to
    // the bold one. The flat family has a face for each weight.
    void familyAndWeightChooseTheFace_data() {
        QTest::addColumn<Family>("family");
        QTest::addColumn<Weight>("weight");
        QTest::addColumn<QString>("postScriptName");
        QTest::addColumn<QString>("fontFamily");
        QTest::addColumn<QString>("fontStyle");
        QTest::newRow("flat regular")
            << Family::flat << Weight::regular << "PlusJakartaSans-Regular"
            << "Plus Jakarta Sans"
            << "Regular";
        QTest::newRow("flat medium") << Family::flat << Weight::medium << "PlusJakartaSans-Medium"
                                     << "Plus Jakarta Sans"
                                     << "Medium";
        QTest::newRow("flat semibold")
            << Family::flat << Weight::semibold << "PlusJakartaSans-SemiBold"
            << "Plus Jakarta Sans"
            << "SemiBold";
        QTest::newRow("flat bold") << Family::flat << Weight::bold << "PlusJakartaSans-Bold"
                                   << "Plus Jakarta Sans"
                                   << "Bold";
        QTest::newRow("pixel regular") << Family::pixel << Weight::regular << "Silkscreen-Regular"
                                       << "Silkscreen"
                                       << "Regular";
        QTest::newRow("pixel medium draws regular")
            << Family::pixel << Weight::medium << "Silkscreen-Regular"
            << "Silkscreen"
            << "Regular";
        QTest::newRow("pixel semibold draws bold")
            << Family::pixel << Weight::semibold << "Silkscreen-Bold"
            << "Silkscreen"
            << "Bold";
        QTest::newRow("pixel bold") << Family::pixel << Weight::bold << "Silkscreen-Bold"
                                    << "Silkscreen"
                                    << "Bold";
    }

    void familyAndWeightChooseTheFace() {
        QFETCH(Family, family);
        QFETCH(Weight, weight);
        QFETCH(QString, postScriptName);
        QFETCH(QString, fontFamily);
        QFETCH(QString, fontStyle);
        const KilapoTextStyle style{family, Scale::headingLarge, weight};
        QCOMPARE(style.postScriptName(), postScriptName);
        // headingLarge is 36 px, so the face is looked up at that size, and the lookup must
        // succeed for the name the style reports.
        QVERIFY(KilapoFonts::find(postScriptName, 36).has_value());
        // The font the style hands out resolves to the embedded face, not a substitute.
        const QFontInfo info(style.font());
        QCOMPARE(info.family(), fontFamily);
        QCOMPARE(info.styleName(), fontStyle);
        QCOMPARE(info.pixelSize(), 36);
    }

    // Lookup is by exact PostScript name, so an unknown style and a differently cased name both
    // give no face.
    void unknownFaceIsNotFound() {
        QVERIFY(!KilapoFonts::find(QStringLiteral("Silkscreen-Italic"), 16).has_value());
        QVERIFY(!KilapoFonts::find(QStringLiteral("silkscreen-regular"), 16).has_value());
    }

    // Figures follow the fallback rules. Spacing is lineHeight minus 1.2 x size, pixel glyphs are
    // 0.625 x size and flat glyphs are 0.7 x size. For headingLarge that gives 44 - 43.2 = 0.8,
    // then 22.5 and 25.2.
    void fallbackRulesGiveTheTableFigures_data() {
        QTest::addColumn<Scale>("scale");
        QTest::addColumn<qreal>("lineSpacing");
        QTest::addColumn<qreal>("pixelGlyph");
        QTest::addColumn<qreal>("flatGlyph");
        QTest::newRow("headingLarge") << Scale::headingLarge << 0.8 << 22.5 << 25.2;
        QTest::newRow("headingMedium") << Scale::headingMedium << 1.6 << 20.0 << 22.4;
        QTest::newRow("headingSmall") << Scale::headingSmall << 2.4 << 17.5 << 19.6;
        QTest::newRow("paragraphLarge") << Scale::paragraphLarge << 2.4 << 11.25 << 12.6;
        QTest::newRow("paragraphMedium") << Scale::paragraphMedium << 0.8 << 10.0 << 11.2;
        QTest::newRow("paragraphSmall") << Scale::paragraphSmall << 1.6 << 7.5 << 8.4;
        // For countdown, 1.2 x 72 = 86.4 is above its 80 px line height, so the spacing clamps to
        // zero instead of -6.4.
        QTest::newRow("countdown never negative") << Scale::countdown << 0.0 << 45.0 << 50.4;
    }

    void fallbackRulesGiveTheTableFigures() {
        QFETCH(Scale, scale);
        QFETCH(qreal, lineSpacing);
        QFETCH(qreal, pixelGlyph);
        QFETCH(qreal, flatGlyph);
        QCOMPARE(KilapoTextStyle::lineSpacing(scale, std::nullopt), lineSpacing);
        QCOMPARE(KilapoTextStyle::glyphHeight(Family::pixel, scale, std::nullopt), pixelGlyph);
        QCOMPARE(KilapoTextStyle::glyphHeight(Family::flat, scale, std::nullopt), flatGlyph);
        // The pixel family never consults the font.
        QCOMPARE(KilapoTextStyle::glyphHeight(Family::pixel, scale, 3.0), pixelGlyph);
    }

    // A natural height of 30 against paragraphSmall's 16 px line height clamps the spacing to 0; a
    // natural height of 15 gives 16 - 15 = 1.
    void lineSpacingIsNeverNegative() {
        QCOMPARE(KilapoTextStyle::lineSpacing(Scale::paragraphSmall, 30.0), 0.0);
        QCOMPARE(KilapoTextStyle::lineSpacing(Scale::paragraphSmall, 15.0), 1.0);
    }

    // One row per family and scale, named from the enum key, so every step of both families is
    // checked against real metrics.
    void loadedFacesSetTheLineSpacing_data() {
        QTest::addColumn<Family>("family");
        QTest::addColumn<Scale>("scale");
        for (Family family : {Family::pixel, Family::flat}) {
            for (Scale scale : KilapoTextStyle::allScales()) {
                QTest::addRow("%s %s", family == Family::pixel ? "pixel" : "flat",
                              QMetaEnum::fromType<Scale>().valueToKey(int(scale)))
                    << family << scale;
            }
        }
    }

    void loadedFacesSetTheLineSpacing() {
        QFETCH(Family, family);
        QFETCH(Scale, scale);
        const KilapoTextStyle style{family, scale, Weight::bold};
        const auto face = KilapoFonts::find(style.postScriptName(), style.size());
        QVERIFY(face.has_value());
        // Measures the same face the style uses, at the style's size, so the style's natural line
        // height can be compared exactly.
        const qreal natural = QFontMetricsF(*face).lineSpacing();
        // The face's own metrics are used, not the 1.2 x size stand-in.
        QVERIFY(!qFuzzyCompare(natural, 1.2 * style.size()));
        QCOMPARE(style.naturalLineHeight(), natural);
        QVERIFY(style.lineSpacing() >= 0);
        // Spacing only pads up to the step's line height. When the face is already taller, the sum
        // is the natural height and the spacing is zero.
        QCOMPARE(style.naturalLineHeight() + style.lineSpacing(),
                 std::max(natural, style.lineHeight()));
    }

    // The pixel face at 72 px is taller than the 80 px step, which pins the clamped case with a
    // loaded face.
    void pixelCountdownLineIsTallerThanItsStep() {
        const KilapoTextStyle style{Family::pixel, Scale::countdown, Weight::regular};
        QVERIFY(style.naturalLineHeight() > 80);
        QCOMPARE(style.lineSpacing(), 0.0);
    }

    void glyphHeightOfLoadedFaces_data() {
        QTest::addColumn<Weight>("weight");
        QTest::newRow("regular") << Weight::regular;
        QTest::newRow("medium") << Weight::medium;
        QTest::newRow("semibold") << Weight::semibold;
        QTest::newRow("bold") << Weight::bold;
    }

    // Pixel glyph height stays 0.625 x size even with faces loaded. Flat glyph height comes from
    // the face's cap height and must differ from the 0.7 x size fallback.
    void glyphHeightOfLoadedFaces() {
        QFETCH(Weight, weight);
        for (Scale scale : KilapoTextStyle::allScales()) {
            const KilapoTextStyle pixel{Family::pixel, scale, weight};
            QCOMPARE(pixel.glyphHeight(), 0.625 * pixel.size());
            const KilapoTextStyle flat{Family::flat, scale, weight};
            const auto face = KilapoFonts::find(flat.postScriptName(), flat.size());
            QVERIFY(face.has_value());
            QCOMPARE(flat.glyphHeight(), QFontMetricsF(*face).capHeight());
            QVERIFY(!qFuzzyCompare(flat.glyphHeight(), 0.7 * flat.size()));
        }
    }

    // Equality uses family, scale and weight, so changing any one of them makes two styles
    // unequal.
    void stylesCompareByAllThreeFields() {
        const KilapoTextStyle a{Family::pixel, Scale::headingLarge, Weight::medium};
        QCOMPARE(a, (KilapoTextStyle{Family::pixel, Scale::headingLarge, Weight::medium}));
        QVERIFY(a != (KilapoTextStyle{Family::pixel, Scale::headingLarge, Weight::regular}));
        QVERIFY(a != (KilapoTextStyle{Family::flat, Scale::headingLarge, Weight::medium}));
        QVERIFY(a != (KilapoTextStyle{Family::pixel, Scale::headingSmall, Weight::medium}));
    }

    // Rows give the enum keys as QML strings. The pixel medium row expects the regular face, as in
    // the face-choice rows.
    void qmlSetsTheStyleByName_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("postScriptName");
        QTest::addColumn<qreal>("size");
        QTest::newRow("pixel headingLarge medium") << "pixel"
                                                   << "headingLarge"
                                                   << "medium"
                                                   << "Silkscreen-Regular" << 36.0;
        QTest::newRow("pixel headingLarge semibold") << "pixel"
                                                     << "headingLarge"
                                                     << "semibold"
                                                     << "Silkscreen-Bold" << 36.0;
        QTest::newRow("flat paragraphMedium semibold") << "flat"
                                                       << "paragraphMedium"
                                                       << "semibold"
                                                       << "PlusJakartaSans-SemiBold" << 16.0;
        QTest::newRow("flat countdown bold") << "flat"
                                             << "countdown"
                                             << "bold"
                                             << "PlusJakartaSans-Bold" << 72.0;
    }

    void qmlSetsTheStyleByName() {
        QFETCH(QString, family);
        QFETCH(QString, scale);
        QFETCH(QString, weight);
        QFETCH(QString, postScriptName);
        QFETCH(qreal, size);
        QmlObjectFixture qml;
        // The QML source is built by substituting the row's three strings, so each property is set
        // from text and must convert to its enum.
        const QByteArray source = QStringLiteral(R"(
            import QtQuick
            import Kilapo.DesignSystem
            KilapoText {
                text: "Halo"
                family: "%1"; scale: "%2"; weight: "%3"
            })")
                                      .arg(family, scale, weight)
                                      .toUtf8();
        const auto text = qml.create(source);
        // When creation fails, the fixture's collected errors become the failure message.
        QVERIFY2(text, qPrintable(qml.lastErrors()));
        const auto *style = text->property("textStyle").value<QObject *>();
        QVERIFY(style);
        QCOMPARE(style->property("postScriptName").toString(), postScriptName);
        QCOMPARE(style->property("size").toReal(), size);
        const QFont font = text->property("font").value<QFont>();
        QCOMPARE(font.pixelSize(), qRound(size));
        // Compares against the family of the face found by name, so the item's font must resolve
        // to the loaded face.
        QCOMPARE(QFontInfo(font).family(), KilapoFonts::find(postScriptName, size)->family());
        // The item must render plain text, and its line height must equal the style's natural
        // height plus its spacing.
        QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(text->property("lineHeight").toReal(),
                 style->property("naturalLineHeight").toReal() +
                     style->property("lineSpacing").toReal());
    }
};

QTEST_MAIN(TestKilapoTextStyle)
#include "tst_KilapoTextStyle.moc"
