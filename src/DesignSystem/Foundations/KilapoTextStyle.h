#pragma once

#include "DesignSystem/Foundations/KilapoTypography.h"

#include <QFont>
#include <QList>
#include <QString>

#include <optional>

// Family, step and weight of a piece of text, and what follows from them: the face, the extra
// line spacing that makes the step's line height exact, and the height of the capitals used to
// centre a label on them.
struct KilapoTextStyle {
    KilapoFontFamily family = KilapoFontFamily::pixel;
    KilapoTypeScale scale = KilapoTypeScale::paragraphMedium;
    KilapoFontWeight weight = KilapoFontWeight::regular;

    friend bool operator==(const KilapoTextStyle &, const KilapoTextStyle &) = default;

    // Every step, in declared order.
    [[nodiscard]] static QList<KilapoTypeScale> allScales();
    // Font size and line height of a step, in points (one point is one logical pixel).
    [[nodiscard]] static qreal size(KilapoTypeScale scale);
    [[nodiscard]] static qreal lineHeight(KilapoTypeScale scale);

    [[nodiscard]] QString postScriptName() const;
    [[nodiscard]] qreal size() const { return size(scale); }
    [[nodiscard]] qreal lineHeight() const { return lineHeight(scale); }
    // The face at the step's size in pixels, whether or not the face is installed.
    [[nodiscard]] QFont font() const;
    // The face's own line height at the step's size, or 1.2 x size when the face is missing.
    [[nodiscard]] qreal naturalLineHeight() const;
    // Step line height minus the natural one, never below 0. Looked up on every call.
    [[nodiscard]] qreal lineSpacing() const;
    // Height of the capitals: 0.625 x size for the pixel family; the face's cap height for the
    // flat family, or 0.7 x size when the face is missing. Looked up on every call.
    [[nodiscard]] qreal glyphHeight() const;

    // The rules behind lineSpacing() and glyphHeight(), given what the font lookup found.
    [[nodiscard]] static qreal lineSpacing(KilapoTypeScale scale,
                                           std::optional<qreal> naturalLineHeight);
    [[nodiscard]] static qreal glyphHeight(KilapoFontFamily family, KilapoTypeScale scale,
                                           std::optional<qreal> capHeight);
};
