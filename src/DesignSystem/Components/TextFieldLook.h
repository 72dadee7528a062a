#pragma once

#include "DesignSystem/Components/PixelFieldValidation.h"
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QColor>

#include <optional>

// The input box of the staff text field.
struct FlatFieldLook {
    Q_GADGET
    QML_VALUE_TYPE(flatFieldLook)
    Q_PROPERTY(QColor fill MEMBER fill CONSTANT)
    Q_PROPERTY(QColor stroke MEMBER stroke CONSTANT)
    Q_PROPERTY(qreal strokeWidth MEMBER strokeWidth CONSTANT)

public:
    QColor fill;
    QColor stroke;
    qreal strokeWidth = 1;

    friend bool operator==(const FlatFieldLook &, const FlatFieldLook &) = default;
};

// The input panel of the customer text field; the outline is always 2 pt.
struct PixelFieldLook {
    Q_GADGET
    QML_VALUE_TYPE(pixelFieldLook)
    Q_PROPERTY(QColor fill MEMBER fill CONSTANT)
    Q_PROPERTY(QColor stroke MEMBER stroke CONSTANT)
    // A colour, or undefined for none.
    Q_PROPERTY(QVariant focusRing READ focusRingValue CONSTANT)
    Q_PROPERTY(QColor text MEMBER text CONSTANT)

public:
    QColor fill;
    QColor stroke;
    std::optional<QColor> focusRing;
    QColor text;

    friend bool operator==(const PixelFieldLook &, const PixelFieldLook &) = default;

    [[nodiscard]] QVariant focusRingValue() const {
        return focusRing ? QVariant(*focusRing) : QVariant();
    }
};

// The looks of both text fields. They share the outline colour and the helper line's colour:
// a validation state wins over focus for the colour; focus alone turns the outline brand.
class TextFieldLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    [[nodiscard]] static QColor strokeColor(PixelFieldValidation validation, bool focused);
    Q_INVOKABLE static QColor helperColor(PixelFieldValidations::Validation validation);
    Q_INVOKABLE static FlatFieldLook flat(PixelFieldValidations::Validation validation,
                                          bool enabled, bool focused);
    Q_INVOKABLE static PixelFieldLook pixel(PixelFieldValidations::Validation validation,
                                            bool enabled, bool readOnly, bool focused);
};
