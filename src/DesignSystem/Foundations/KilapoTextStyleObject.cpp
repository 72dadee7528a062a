/*
 * Each setter changes one axis of the wrapped style and emits styleChanged only on a real change.
 * Rebinding a setter to the same value therefore triggers no font re-reads.
 */
#include "DesignSystem/Foundations/KilapoTextStyleObject.h"

void KilapoTextStyleObject::setFamily(KilapoFontFamily family) {
    if (m_style.family == family)
        return;
    m_style.family = family;
    Q_EMIT styleChanged();
}

void KilapoTextStyleObject::setScale(KilapoTypeScale scale) {
    if (m_style.scale == scale)
        return;
    m_style.scale = scale;
    Q_EMIT styleChanged();
}

void KilapoTextStyleObject::setWeight(KilapoFontWeight weight) {
    if (m_style.weight == weight)
        return;
    m_style.weight = weight;
    Q_EMIT styleChanged();
}
