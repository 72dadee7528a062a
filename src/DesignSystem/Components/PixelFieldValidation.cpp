/*
 * Lists the field validation values and converts them to and from lower-case names. fromText walks
 * all() and compares each value's text, so the enum, all and text must stay in step.
 */
#include "DesignSystem/Components/PixelFieldValidation.h"

QList<PixelFieldValidation> PixelFieldValidations::all() {
    return {PixelFieldValidation::None, PixelFieldValidation::Error, PixelFieldValidation::Success};
}

QString PixelFieldValidations::text(PixelFieldValidation validation) {
    switch (validation) {
    case PixelFieldValidation::None:
        return QStringLiteral("none");
    case PixelFieldValidation::Error:
        return QStringLiteral("error");
    case PixelFieldValidation::Success:
        return QStringLiteral("success");
    }
    // Reached only for a value outside the enum.
    return {};
}

// "success" gives Success, while "Success" or "ok" gives none.
std::optional<PixelFieldValidation> PixelFieldValidations::fromText(const QString &text) {
    for (PixelFieldValidation validation : all()) {
        if (PixelFieldValidations::text(validation) == text)
            return validation;
    }
    return std::nullopt;
}
