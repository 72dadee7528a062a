/*
 * Parses and prints designer field numbers through a copy of the given locale with grouping turned
 * off; the QML helpers read and show just pass the default QLocale.
 */
#include "Features/FrameDesigner/DesignerNumberFormat.h"

#include <algorithm>
#include <cmath>

std::optional<double> DesignerNumberFormat::parse(const QString &text, const QLocale &locale) {
    QLocale strict = locale;
    // With group separators rejected, text like 1,000 in a locale that groups with commas fails
    // instead of reading as a thousand.
    strict.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = strict.toDouble(text.trimmed(), &ok);
    // QLocale reads "inf" and "nan" as numbers, and gives ±inf for an exponent too large.
    if (!ok || !std::isfinite(value) || std::abs(value) > largestMagnitude)
        return std::nullopt;
    return value;
}

QString DesignerNumberFormat::format(double value, int fractionDigits, const QLocale &locale) {
    if (!std::isfinite(value))
        return {};
    const int digits = std::clamp(fractionDigits, 0, 6);
    const double scale = std::pow(10.0, digits);
    double rounded = std::round(value * scale) / scale;
    // Scaling can overflow to infinity for a huge finite value, so the unrounded number is printed
    // instead.
    if (!std::isfinite(rounded))
        rounded = value;
    // No "-0" for a small negative value that rounds to nothing.
    if (rounded == 0)
        rounded = 0;
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = plain.toString(rounded, 'f', digits);
    if (digits > 0) {
        const QString point = plain.decimalPoint();
        const qsizetype at = text.lastIndexOf(point);
        if (at >= 0) {
            qsizetype end = text.size();
            // Trailing zero digits are cut, and the point too when nothing follows it: 12.50
            // becomes 12.5 and 12.00 becomes 12.
            while (end > at + point.size() && text.at(end - 1) == plain.zeroDigit().at(0))
                --end;
            if (end == at + point.size())
                end = at;
            text.truncate(end);
        }
    }
    return text;
}

QVariant DesignerNumberFormat::read(const QString &text) const {
    const std::optional<double> value = parse(text, QLocale());
    return value ? QVariant(*value) : QVariant();
}

QString DesignerNumberFormat::show(double value, int fractionDigits) const {
    return format(value, fractionDigits, QLocale());
}
