#pragma once

#include <QList>
#include <QString>

#include <optional>

// The pixel icons; each value's text is its own name, and its picture is "pixel-" + text.
enum class PixelIconName {
    check,
    plus,
    close,
    arrow,
    back,
    minus,
    camera,
    info,
    down,
    print,
    refresh
};

namespace PixelIconNames {
// Every icon, in declared order.
[[nodiscard]] QList<PixelIconName> all();
[[nodiscard]] QString text(PixelIconName name);
// Exact, case-sensitive match; none for any other text.
[[nodiscard]] std::optional<PixelIconName> fromText(const QString &text);
[[nodiscard]] QString assetName(PixelIconName name);
} // namespace PixelIconNames
