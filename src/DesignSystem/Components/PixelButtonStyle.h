#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

enum class KilapoButtonVariant { primary, secondary, ghost, danger };
enum class PixelControlState { normal, hovered, pressed, disabled };

// The look of a pixel button for one variant in one state.
struct PixelButtonColors {
    QColor fill;
    std::optional<QColor> stroke;
    QColor foreground;
    bool raised = false;

    friend bool operator==(const PixelButtonColors &, const PixelButtonColors &) = default;
};

// The rules of the customer button: its state, whether it sinks, and its colours.
namespace PixelButtonStyle {
[[nodiscard]] QList<KilapoButtonVariant> allVariants();
[[nodiscard]] QString text(KilapoButtonVariant variant);
[[nodiscard]] std::optional<KilapoButtonVariant> variantFromText(const QString &text);
[[nodiscard]] QString text(PixelControlState state);

// Disabled first; pressed only when enabled and not loading; then hovered or normal.
[[nodiscard]] PixelControlState state(bool enabled, bool pressed, bool loading, bool hovered);
// The slab drops onto its shadow while pressed, enabled and not loading.
[[nodiscard]] bool isSunk(bool pressed, bool enabled, bool loading);
[[nodiscard]] PixelButtonColors colors(KilapoButtonVariant variant, PixelControlState state);

inline constexpr qreal height = 60;
inline constexpr qreal horizontalPadding = 24;
inline constexpr qreal sinkDistance = 4;
inline constexpr int sinkMilliseconds = 80;
} // namespace PixelButtonStyle
