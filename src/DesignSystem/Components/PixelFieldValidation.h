#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The validation state a screen gives a text field, shared by the pixel and the flat field.
// QML names them PixelFieldValidation.None, .Error and .Success.
namespace PixelFieldValidations {
Q_NAMESPACE
QML_NAMED_ELEMENT(PixelFieldValidation)

enum class Validation { None, Error, Success };
Q_ENUM_NS(Validation)
} // namespace PixelFieldValidations

using PixelFieldValidation = PixelFieldValidations::Validation;

namespace PixelFieldValidations {
// Every value, in declared order.
[[nodiscard]] QList<PixelFieldValidation> all();
[[nodiscard]] QString text(PixelFieldValidation validation);
// Exact, case-sensitive match; none for any other text.
[[nodiscard]] std::optional<PixelFieldValidation> fromText(const QString &text);
} // namespace PixelFieldValidations
