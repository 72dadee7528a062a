#pragma once

#include "DesignSystem/Components/PixelButtonStyle.h"
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QColor>

#include <optional>

// The look of a flat (staff) button: fill, border (none when absent) and the colour of its
// text, icon and spinner.
struct FlatButtonColors {
    Q_GADGET
    QML_VALUE_TYPE(flatButtonColors)
    Q_PROPERTY(QColor fill MEMBER fill CONSTANT)
    // A colour, or undefined for none.
    Q_PROPERTY(QVariant stroke READ strokeValue CONSTANT)
    Q_PROPERTY(QColor content MEMBER content CONSTANT)

public:
    QColor fill;
    std::optional<QColor> stroke;
    QColor content;

    friend bool operator==(const FlatButtonColors &, const FlatButtonColors &) = default;

    [[nodiscard]] QVariant strokeValue() const { return stroke ? QVariant(*stroke) : QVariant(); }
};

// The rules of the staff button. It shares its variants and loading flag with the pixel
// button; hover looks like a press.
class FlatButtonStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // Pressed or hovered, but never while disabled or loading.
    Q_INVOKABLE static bool isActive(bool pressed, bool hovered, bool enabled, bool loading);
    // Disabled wins over active; loading alone changes no colour.
    Q_INVOKABLE static FlatButtonColors colors(KilapoButtons::Variant variant, bool enabled,
                                               bool active);
};
