#pragma once

#include <QColor>

// Fill and 2-pt outline of the panel behind a session or layout card.
struct PixelCardPanel {
    QColor fill;
    QColor stroke;

    friend bool operator==(const PixelCardPanel &, const PixelCardPanel &) = default;
};

// Colours of the session card's five lines.
struct PixelSessionCardColors {
    QColor eyebrow;
    QColor title;
    QColor duration;
    QColor price;
    QColor note;

    friend bool operator==(const PixelSessionCardColors &,
                           const PixelSessionCardColors &) = default;
};

// Colours of the layout card's caption row. The tick box is white with an ink border in both
// states; when selected it holds a brand-coloured check.
struct PixelLayoutCardColors {
    QColor caption;     // with an action label
    QColor soleCaption; // without one
    QColor actionLabel;

    friend bool operator==(const PixelLayoutCardColors &, const PixelLayoutCardColors &) = default;
};

// The two looks of the choice cards: not selected and selected.
namespace PixelCardLook {
[[nodiscard]] PixelCardPanel panel(bool selected);
[[nodiscard]] PixelSessionCardColors sessionCard(bool selected);
[[nodiscard]] PixelLayoutCardColors layoutCard(bool selected);

inline constexpr qreal sessionCardWidth = 400;
inline constexpr qreal sessionCardHeight = 252;
// A session card's line shrinks to this fraction of its size before it is cut short.
inline constexpr qreal minimumScaleFactor = 0.6;
} // namespace PixelCardLook
