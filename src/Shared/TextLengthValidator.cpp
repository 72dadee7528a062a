#include "Shared/TextLengthValidator.h"

#include <QTextBoundaryFinder>

TextLengthValidator::TextLengthValidator(Unit unit, int maximum, QObject *parent)
    : QValidator(parent), m_unit(unit), m_maximum(maximum) {}

QValidator::State TextLengthValidator::validate(QString &input, int &) const {
    return length(input, m_unit) <= m_maximum ? Acceptable : Invalid;
}

qsizetype TextLengthValidator::length(const QString &text, Unit unit) {
    if (unit == Unit::characters)
        return text.toUcs4().size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}
