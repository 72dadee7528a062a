/*
 * Declares the booth's palette as static accessors: five ramps returned as const ColorScale
 * references, then white and the role colours as QColor values. Each Q_PROPERTY reads the same
 * static function that C++ calls, so the QML singleton and C++ code see identical values. The
 * object holds no state of its own, which is why any instance QML creates behaves the same. Every
 * property is CONSTANT and has no notify signal, so QML bindings read each one once and never
 * refresh it; an accessor that returned different values over time would leave screens showing
 * stale colours.
 */
#pragma once

#include "DesignSystem/Foundations/ColorScale.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The booth's only colours: five ramps, white and the roles screens name. C++ reads them as
// KilapoColor::ink(); QML reads the same values from the singleton, as KilapoColor.ink or
// KilapoColor.primary.shade7. Every value is built once, on first use, and never changes.
class KilapoColor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(ColorScale primary READ primary CONSTANT)
    Q_PROPERTY(ColorScale secondary READ secondary CONSTANT)
    Q_PROPERTY(ColorScale error READ error CONSTANT)
    Q_PROPERTY(ColorScale neutral READ neutral CONSTANT)
    Q_PROPERTY(ColorScale success READ success CONSTANT)
    Q_PROPERTY(QColor white READ white CONSTANT)

    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor surfaceRaised READ surfaceRaised CONSTANT)
    Q_PROPERTY(QColor primaryAction READ primaryAction CONSTANT)
    Q_PROPERTY(QColor brand READ brand CONSTANT)
    Q_PROPERTY(QColor pressed READ pressed CONSTANT)
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor muted READ muted CONSTANT)
    Q_PROPERTY(QColor subtle READ subtle CONSTANT)
    Q_PROPERTY(QColor border READ border CONSTANT)
    Q_PROPERTY(QColor focus READ focus CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor infoBackground READ infoBackground CONSTANT)
    Q_PROPERTY(QColor disabledFill READ disabledFill CONSTANT)
    Q_PROPERTY(QColor pixelShadow READ pixelShadow CONSTANT)
    Q_PROPERTY(QColor divider READ divider CONSTANT)
    Q_PROPERTY(QColor positive READ positive CONSTANT)
    Q_PROPERTY(QColor positiveBackground READ positiveBackground CONSTANT)
    Q_PROPERTY(QColor negative READ negative CONSTANT)
    Q_PROPERTY(QColor negativeBackground READ negativeBackground CONSTANT)
    Q_PROPERTY(QColor warning READ warning CONSTANT)
    Q_PROPERTY(QColor warningBackground READ warningBackground CONSTANT)

public:
    using QObject::QObject;

    // Ramps come back by const reference, so callers index shades on the stored scale rather than
    // on a returned temporary.
    static const ColorScale &primary();
    static const ColorScale &secondary();
    static const ColorScale &error();
    static const ColorScale &neutral();
    static const ColorScale &success();
    // White stands outside the ramps, beside them rather than as a shade of any of them.
    static QColor white();

    // Role colours are returned by value and are what screens should name. Their QML property
    // names match these functions one for one.
    static QColor surface();
    static QColor surfaceRaised();
    static QColor primaryAction();
    static QColor brand();
    static QColor pressed();
    static QColor ink();
    static QColor muted();
    static QColor subtle();
    static QColor border();
    static QColor focus();
    static QColor onPrimary();
    static QColor accent();
    static QColor infoBackground();
    static QColor disabledFill();
    static QColor pixelShadow();
    static QColor divider();
    static QColor positive();
    static QColor positiveBackground();
    static QColor negative();
    static QColor negativeBackground();
    static QColor warning();
    static QColor warningBackground();
};
