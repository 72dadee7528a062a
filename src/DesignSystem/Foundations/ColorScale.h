/*
 * A plain value of ten colours that QML reads as the colorScale value type, with each shade
 * exposed directly as a read-only property.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// One hue in ten shades, from shade0 (lightest) to shade9 (darkest).
struct ColorScale {
    // Q_GADGET gives property access without a QObject, so scales are copied and compared by
    // value.
    Q_GADGET
    QML_VALUE_TYPE(colorScale)
    Q_PROPERTY(QColor shade0 MEMBER shade0 CONSTANT)
    Q_PROPERTY(QColor shade1 MEMBER shade1 CONSTANT)
    Q_PROPERTY(QColor shade2 MEMBER shade2 CONSTANT)
    Q_PROPERTY(QColor shade3 MEMBER shade3 CONSTANT)
    Q_PROPERTY(QColor shade4 MEMBER shade4 CONSTANT)
    Q_PROPERTY(QColor shade5 MEMBER shade5 CONSTANT)
    Q_PROPERTY(QColor shade6 MEMBER shade6 CONSTANT)
    Q_PROPERTY(QColor shade7 MEMBER shade7 CONSTANT)
    Q_PROPERTY(QColor shade8 MEMBER shade8 CONSTANT)
    Q_PROPERTY(QColor shade9 MEMBER shade9 CONSTANT)

public:
    QColor shade0;
    QColor shade1;
    QColor shade2;
    QColor shade3;
    QColor shade4;
    QColor shade5;
    QColor shade6;
    QColor shade7;
    QColor shade8;
    QColor shade9;

    // The defaulted equality compares the shades in order, so two scales are equal only when every
    // shade matches.
    friend bool operator==(const ColorScale &, const ColorScale &) = default;
};
