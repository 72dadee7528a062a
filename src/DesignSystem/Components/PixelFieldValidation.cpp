#include "DesignSystem/Components/PixelFieldValidation.h"

QList<PixelFieldValidation> PixelFieldValidations::all() {
    return {PixelFieldValidation::none, PixelFieldValidation::error, PixelFieldValidation::success};
}

QString PixelFieldValidations::text(PixelFieldValidation validation) {
    switch (validation) {
    case PixelFieldValidation::none:
        return QStringLiteral("none");
    case PixelFieldValidation::error:
        return QStringLiteral("error");
    case PixelFieldValidation::success:
        return QStringLiteral("success");
    }
    return {};
}

std::optional<PixelFieldValidation> PixelFieldValidations::fromText(const QString &text) {
    for (PixelFieldValidation validation : all()) {
        if (PixelFieldValidations::text(validation) == text)
            return validation;
    }
    return std::nullopt;
}
