#pragma once

#include "DesignSystem/Foundations/KilapoMotion.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The buttons' variants, states and icon sides, shared by the pixel and the flat button.
// QML names them KilapoButton.Primary, KilapoButton.Pressed, KilapoButton.Leading.
namespace KilapoButtons {
Q_NAMESPACE
QML_NAMED_ELEMENT(KilapoButton)

enum class Variant { Primary, Secondary, Ghost, Danger };
Q_ENUM_NS(Variant)

enum class State { Normal, Hovered, Pressed, Disabled };
Q_ENUM_NS(State)

enum class IconPosition { Leading, Trailing };
Q_ENUM_NS(IconPosition)
} // namespace KilapoButtons

using KilapoButtonVariant = KilapoButtons::Variant;
using PixelControlState = KilapoButtons::State;

// The look of a pixel button for one variant in one state.
struct PixelButtonColors {
    Q_GADGET
    QML_VALUE_TYPE(pixelButtonColors)
    Q_PROPERTY(QColor fill MEMBER fill CONSTANT)
    // The outline's colour, or undefined for none.
    Q_PROPERTY(QVariant stroke READ strokeValue CONSTANT)
    Q_PROPERTY(QColor foreground MEMBER foreground CONSTANT)
    Q_PROPERTY(bool raised MEMBER raised CONSTANT)

public:
    QColor fill;
    std::optional<QColor> stroke;
    QColor foreground;
    bool raised = false;

    [[nodiscard]] QVariant strokeValue() const { return stroke ? QVariant(*stroke) : QVariant(); }

    friend bool operator==(const PixelButtonColors &, const PixelButtonColors &) = default;
};

// The rules of the customer button: its state, whether it sinks, its colours, its sizes and
// how fast it sinks.
class PixelButtonStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(qreal slabHeight READ slabHeight CONSTANT)
    Q_PROPERTY(qreal buttonHeight READ buttonHeight CONSTANT)
    Q_PROPERTY(qreal padding READ padding CONSTANT)
    Q_PROPERTY(qreal sinkOffset READ sinkOffset CONSTANT)
    Q_PROPERTY(int sinkDuration READ sinkDuration CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] static QList<KilapoButtonVariant> allVariants();
    [[nodiscard]] static QString text(KilapoButtonVariant variant);
    [[nodiscard]] static std::optional<KilapoButtonVariant> variantFromText(const QString &text);
    [[nodiscard]] static QString text(PixelControlState state);

    // Disabled first; pressed only when enabled and not loading; then hovered or normal.
    Q_INVOKABLE static KilapoButtons::State state(bool enabled, bool pressed, bool loading,
                                                  bool hovered);
    // The slab drops onto its shadow while pressed, enabled and not loading.
    Q_INVOKABLE static bool isSunk(bool pressed, bool enabled, bool loading);
    Q_INVOKABLE static PixelButtonColors colors(KilapoButtons::Variant variant,
                                                KilapoButtons::State state);

    // The slab; the button is a shadow's depth taller.
    static constexpr qreal height = 60;
    static constexpr qreal implicitHeight = height + 4;
    static constexpr qreal horizontalPadding = 24;
    static constexpr qreal sinkDistance = 4;
    static constexpr int sinkMilliseconds = KilapoMotion::pressMilliseconds;

    static qreal slabHeight() { return height; }
    static qreal buttonHeight() { return implicitHeight; }
    static qreal padding() { return horizontalPadding; }
    static qreal sinkOffset() { return sinkDistance; }
    static int sinkDuration() { return sinkMilliseconds; }
};
