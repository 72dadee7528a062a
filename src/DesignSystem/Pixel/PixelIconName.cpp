/*
 * Converts each pixel icon value to its text, back from text, and to its asset name. all() fixes
 * the list that fromText searches, so a value left out of that list could never be found from
 * text. For every listed value, text and fromText undo each other, and assetName prefixes the text
 * with "pixel-".
 */
#include "DesignSystem/Pixel/PixelIconName.h"

QList<PixelIconName> PixelIconNames::all() {
    using N = PixelIconName;
    return {N::check,  N::plus, N::close, N::arrow, N::back,   N::minus,
            N::camera, N::info, N::down,  N::print, N::refresh};
}

// The switch has a case for every enumerator and no default, so the empty return after it is
// reached only by a value outside the declared enumerators.
QString PixelIconNames::text(PixelIconName name) {
    switch (name) {
    case PixelIconName::check:
        return QStringLiteral("check");
    case PixelIconName::plus:
        return QStringLiteral("plus");
    case PixelIconName::close:
        return QStringLiteral("close");
    case PixelIconName::arrow:
        return QStringLiteral("arrow");
    case PixelIconName::back:
        return QStringLiteral("back");
    case PixelIconName::minus:
        return QStringLiteral("minus");
    case PixelIconName::camera:
        return QStringLiteral("camera");
    case PixelIconName::info:
        return QStringLiteral("info");
    case PixelIconName::down:
        return QStringLiteral("down");
    case PixelIconName::print:
        return QStringLiteral("print");
    case PixelIconName::refresh:
        return QStringLiteral("refresh");
    }
    return {};
}

// A linear search that compares each listed value's text with the input, e.g. "camera" gives
// camera, while "Camera" or " camera" gives nullopt because QString equality is exact.
std::optional<PixelIconName> PixelIconNames::fromText(const QString &text) {
    for (PixelIconName name : all()) {
        if (PixelIconNames::text(name) == text)
            return name;
    }
    return std::nullopt;
}

// For example, camera gives "pixel-camera" and refresh gives "pixel-refresh".
QString PixelIconNames::assetName(PixelIconName name) {
    return QStringLiteral("pixel-") + text(name);
}
