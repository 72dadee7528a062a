#pragma once

#include <QFont>
#include <QString>

#include <optional>

// The booth's six font faces, embedded as resources. Call load() once after the application
// object exists and before the first screen is built.
class KilapoFonts {
public:
    KilapoFonts() = delete;

    // Registers every face with the font database; true when all six were accepted.
    // Repeated calls register nothing twice.
    static bool load();

    // The face with this PostScript name at a size in pixels, when it is registered (by load()
    // or by the system); none for an unknown name or a face that is not there.
    [[nodiscard]] static std::optional<QFont> find(const QString &postScriptName, qreal pixelSize);

    // The face with this PostScript name at a size in pixels, even when it is not registered
    // (the drawing system then substitutes another font). Unknown names give the default font.
    [[nodiscard]] static QFont font(const QString &postScriptName, qreal pixelSize);
};
