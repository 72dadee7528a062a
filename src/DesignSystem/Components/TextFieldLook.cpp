/*
 * Derives the outline, helper and panel colours of the staff (flat) and customer (pixel) text
 * fields. Both looks call strokeColor, so validation colours the outline the same way in each.
 */
#include "DesignSystem/Components/TextFieldLook.h"

#include "DesignSystem/Foundations/KilapoColor.h"

QColor TextFieldLook::strokeColor(PixelFieldValidation validation, bool focused) {
    switch (validation) {
    case PixelFieldValidation::Error:
        return KilapoColor::negative();
    case PixelFieldValidation::Success:
        return KilapoColor::positive();
    case PixelFieldValidation::None:
        break;
    }
    return focused ? KilapoColor::brand() : KilapoColor::subtle();
}

QColor TextFieldLook::helperColor(PixelFieldValidation validation) {
    switch (validation) {
    case PixelFieldValidation::Error:
        return KilapoColor::negative();
    case PixelFieldValidation::Success:
        return KilapoColor::positive();
    case PixelFieldValidation::None:
        break;
    }
    return KilapoColor::muted();
}

FlatFieldLook TextFieldLook::flat(PixelFieldValidation validation, bool enabled, bool focused) {
    // Focus also thickens the flat outline from 1 to 2 whatever the validation, and a disabled
    // field takes the surface fill.
    return {enabled ? KilapoColor::surfaceRaised() : KilapoColor::surface(),
            strokeColor(validation, focused), focused ? 2.0 : 1.0};
}

PixelFieldLook TextFieldLook::pixel(PixelFieldValidation validation, bool enabled, bool readOnly,
                                    bool focused) {
    // A read-only field shares the disabled fill but keeps ink text, so only a disabled field
    // mutes its text; focus adds an infoBackground ring.
    return {enabled && !readOnly ? KilapoColor::surfaceRaised() : KilapoColor::infoBackground(),
            strokeColor(validation, focused),
            focused ? std::optional(KilapoColor::infoBackground()) : std::nullopt,
            enabled ? KilapoColor::ink() : KilapoColor::muted()};
}
