#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// A step segment's state; QML names them PixelStepState.Pending and so on.
namespace PixelStepStates {
Q_NAMESPACE
QML_NAMED_ELEMENT(PixelStepState)

enum class State { Pending, Current, Complete, Error };
Q_ENUM_NS(State)
} // namespace PixelStepStates

using PixelStepState = PixelStepStates::State;

// Strip, its inner border (current only) and text colour of a step segment.
struct PixelStepColors {
    Q_GADGET
    QML_VALUE_TYPE(pixelStepColors)
    Q_PROPERTY(QColor strip MEMBER strip CONSTANT)
    // A colour, or undefined for none.
    Q_PROPERTY(QVariant border READ borderValue CONSTANT)
    Q_PROPERTY(QColor text MEMBER text CONSTANT)

public:
    QColor strip;
    std::optional<QColor> border;
    QColor text;

    friend bool operator==(const PixelStepColors &, const PixelStepColors &) = default;

    [[nodiscard]] QVariant borderValue() const { return border ? QVariant(*border) : QVariant(); }
};

// The rules of the step bar: each segment's state and look, and what a screen reader says.
class PixelStepBarRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    [[nodiscard]] static QList<PixelStepState> allStates();
    [[nodiscard]] static QString text(PixelStepState state);
    // The error mark wins, then earlier steps are complete, the current one current.
    [[nodiscard]] static PixelStepState state(int index, int currentIndex,
                                              std::optional<int> errorIndex);
    // The same for QML: errorIndex is an index, or null/undefined for none.
    Q_INVOKABLE static PixelStepStates::State stateAt(int index, int currentIndex,
                                                      const QVariant &errorIndex);
    Q_INVOKABLE static PixelStepColors colors(PixelStepStates::State state);
    Q_INVOKABLE static QString statusWord(PixelStepStates::State state);
    // "Langkah <current + 1> dari <count>".
    Q_INVOKABLE static QString accessibilityLabel(int currentIndex, int count);
    // The current label with line breaks read as spaces; empty when the index is out of range.
    Q_INVOKABLE static QString accessibilityValue(const QStringList &steps, int currentIndex);

    static constexpr qreal segmentHeight = 80;
    static constexpr qreal segmentMaxWidth = 140;
    static constexpr qreal spacing = 8;
};
