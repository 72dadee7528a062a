#pragma once

#include "DesignSystem/Components/PixelFieldValidation.h"

#include <QColor>

#include <optional>

// The input box of the staff text field.
struct FlatFieldLook {
    QColor fill;
    QColor stroke;
    qreal strokeWidth = 1;

    friend bool operator==(const FlatFieldLook &, const FlatFieldLook &) = default;
};

// The input panel of the customer text field; the outline is always 2 pt.
struct PixelFieldLook {
    QColor fill;
    QColor stroke;
    std::optional<QColor> focusRing;
    QColor text;

    friend bool operator==(const PixelFieldLook &, const PixelFieldLook &) = default;
};

// The looks of both text fields. They share the outline colour and the helper line's colour:
// a validation state wins over focus for the colour; focus alone turns the outline brand.
namespace TextFieldLook {
[[nodiscard]] QColor strokeColor(PixelFieldValidation validation, bool focused);
[[nodiscard]] QColor helperColor(PixelFieldValidation validation);
[[nodiscard]] FlatFieldLook flat(PixelFieldValidation validation, bool enabled, bool focused);
[[nodiscard]] PixelFieldLook pixel(PixelFieldValidation validation, bool enabled, bool readOnly,
                                   bool focused);

inline constexpr qreal flatHeight = 48;
inline constexpr qreal flatCornerRadius = 12;
inline constexpr qreal pixelHeight = 64;
} // namespace TextFieldLook
