#pragma once

#include <QList>
#include <QString>

// The page switcher's rules: which page buttons show, which arrows show, and when the row is
// there at all.
namespace PixelPaginationRules {
// Up to visiblePages consecutive page indices around page, kept within 0…pageCount − 1. The
// current page sits in the middle where it can (just right of it for an even count). A
// negative visiblePages counts as 0.
[[nodiscard]] QList<int> window(int page, int pageCount, int visiblePages);
[[nodiscard]] bool showsPrevious(int page);
[[nodiscard]] bool showsNext(int page, int pageCount);
// With one page or none the row keeps its height but is invisible and takes no touches.
[[nodiscard]] bool isShown(int pageCount);
// "Halaman 3" for the index 2.
[[nodiscard]] QString pageLabel(int index);

inline constexpr qreal height = 36;
inline constexpr qreal spacing = 6;
inline constexpr int animationMilliseconds = 120;
} // namespace PixelPaginationRules
