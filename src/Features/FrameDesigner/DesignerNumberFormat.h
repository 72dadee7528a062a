#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// How the designer's numeric fields read and show a number: the locale's decimal separator,
// never a group separator, at most a given count of fraction digits.
//
// Reading refuses, like text that is no number, anything that is not finite or lies beyond
// largestMagnitude either way: no field of the designer has a sensible value out there, and
// the record's integer sizes could not hold the rounding of a larger one.
class DesignerNumberFormat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr double largestMagnitude = 1'000'000;

    using QObject::QObject;

    // The number `text` holds in `locale`, surrounding white space allowed; nullopt for text
    // that is no number, has a group separator, or is refused as above.
    [[nodiscard]] static std::optional<double> parse(const QString &text, const QLocale &locale);
    // `value` rounded half away from zero to `fractionDigits` digits, written without grouping
    // and without trailing fraction zeros (12.0 gives "12", 12.25 with one digit "12.3").
    // Empty for a number that is not finite.
    [[nodiscard]] static QString format(double value, int fractionDigits, const QLocale &locale);

    // The same in the current default locale, for the fields: read() gives null when refused.
    Q_INVOKABLE QVariant read(const QString &text) const;
    Q_INVOKABLE QString show(double value, int fractionDigits) const;
};
