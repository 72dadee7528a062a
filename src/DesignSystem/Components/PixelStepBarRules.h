#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class PixelStepState { pending, current, complete, error };

// Strip, its inner border (current only) and text colour of a step segment.
struct PixelStepColors {
    QColor strip;
    std::optional<QColor> border;
    QColor text;

    friend bool operator==(const PixelStepColors &, const PixelStepColors &) = default;
};

// The rules of the step bar: each segment's state and look, and what a screen reader says.
namespace PixelStepBarRules {
[[nodiscard]] QList<PixelStepState> allStates();
[[nodiscard]] QString text(PixelStepState state);
// The error mark wins, then earlier steps are complete, the current one current.
[[nodiscard]] PixelStepState state(int index, int currentIndex, std::optional<int> errorIndex);
[[nodiscard]] PixelStepColors colors(PixelStepState state);
[[nodiscard]] QString statusWord(PixelStepState state);
// "Langkah <current + 1> dari <count>".
[[nodiscard]] QString accessibilityLabel(int currentIndex, int count);
// The current label with line breaks read as spaces; empty when the index is out of range.
[[nodiscard]] QString accessibilityValue(const QStringList &steps, int currentIndex);

inline constexpr qreal segmentHeight = 80;
inline constexpr qreal segmentMaxWidth = 140;
inline constexpr qreal spacing = 8;
} // namespace PixelStepBarRules
