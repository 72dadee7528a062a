/*
 * Counts text in graphemes or Unicode characters and answers only Acceptable or Invalid, never
 * Intermediate, so an over-long edit is refused outright.
 */
#include "Shared/TextLengthValidator.h"

#include <QTextBoundaryFinder>

TextLengthValidator::TextLengthValidator(Unit unit, int maximum,
                                         std::optional<qsizetype> maximumCodeUnits, QObject *parent)
    : QValidator(parent), m_unit(unit), m_maximum(maximum), m_maximumCodeUnits(maximumCodeUnits) {}

QValidator::State TextLengthValidator::validate(QString &input, int &) const {
    return fits(input) ? Acceptable : Invalid;
}

bool TextLengthValidator::fits(const QString &text) const {
    // The code units first: counting graphemes walks the whole text.
    if (m_maximumCodeUnits && text.size() > *m_maximumCodeUnits)
        return false;
    return length(text, m_unit) <= m_maximum;
}

qsizetype TextLengthValidator::length(const QString &text, Unit unit) {
    if (unit == Unit::characters)
        return text.toUcs4().size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Each boundary after position 0 closes one grapheme; -1, past the last boundary, ends the
    // loop.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}
