#pragma once

#include <QList>
#include <QString>

#include <optional>

// The validation state a screen gives a text field, shared by the pixel and the flat field.
enum class PixelFieldValidation { none, error, success };

namespace PixelFieldValidations {
// Every value, in declared order.
[[nodiscard]] QList<PixelFieldValidation> all();
[[nodiscard]] QString text(PixelFieldValidation validation);
// Exact, case-sensitive match; none for any other text.
[[nodiscard]] std::optional<PixelFieldValidation> fromText(const QString &text);
} // namespace PixelFieldValidations
