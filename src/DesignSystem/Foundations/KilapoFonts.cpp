/*
 * Registers and builds the booth's embedded fonts from one fixed table of six faces. That table
 * maps each PostScript name to a family, a style name and a QFont weight. load() registers each
 * face from a resource file named after its PostScript name. find() first asks the font database
 * whether the family offers that style, then builds the font. font() builds the same QFont without
 * that check.
 */
#include "DesignSystem/Foundations/KilapoFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include <array>
#include <mutex>

namespace {

struct Face {
    const char *postScriptName;
    const char *family;
    const char *style;
    QFont::Weight weight;
};

// Each postScriptName must equal its resource file's base name, because load() builds the path
// from it. Each style must equal a style name the font database reports, because find() compares
// against it.
constexpr std::array<Face, 6> faces{{
    {"PlusJakartaSans-Regular", "Plus Jakarta Sans", "Regular", QFont::Normal},
    {"PlusJakartaSans-Medium", "Plus Jakarta Sans", "Medium", QFont::Medium},
    {"PlusJakartaSans-SemiBold", "Plus Jakarta Sans", "SemiBold", QFont::DemiBold},
    {"PlusJakartaSans-Bold", "Plus Jakarta Sans", "Bold", QFont::Bold},
    {"Silkscreen-Regular", "Silkscreen", "Regular", QFont::Normal},
    {"Silkscreen-Bold", "Silkscreen", "Bold", QFont::Bold},
}};

// Exact, case-sensitive match over the six entries. Unknown names give nullptr, which find() and
// font() each handle in their own way.
const Face *faceNamed(const QString &postScriptName) {
    for (const Face &face : faces) {
        if (postScriptName == QLatin1String(face.postScriptName))
            return &face;
    }
    return nullptr;
}

QFont fontOf(const Face &face, qreal pixelSize) {
    QFont font(QString::fromLatin1(face.family));
    font.setWeight(face.weight);
    font.setStyle(QFont::StyleNormal);
    // QFont takes whole pixels, so 17.6 becomes 18.
    font.setPixelSize(qRound(pixelSize));
    return font;
}

} // namespace

bool KilapoFonts::load() {
    static std::once_flag once;
    static bool allLoaded = false;
    // call_once runs the registration pass only once, even under concurrent callers. Every later
    // call returns the outcome of that first pass. allLoaded starts true and any single failed
    // face turns it false.
    std::call_once(once, [] {
        allLoaded = true;
        for (const Face &face : faces) {
            const QString path =
                QStringLiteral(":/kilapo/fonts/%1.woff2").arg(QLatin1String(face.postScriptName));
            if (QFontDatabase::addApplicationFont(path) < 0)
                allLoaded = false;
        }
    });
    return allLoaded;
}

std::optional<QFont> KilapoFonts::find(const QString &postScriptName, qreal pixelSize) {
    const Face *face = faceNamed(postScriptName);
    if (!face)
        return std::nullopt;
    const QString family = QString::fromLatin1(face->family);
    // For example, "Silkscreen-Bold" passes only when "Bold" is among the styles the database
    // lists for "Silkscreen".
    if (!QFontDatabase::styles(family).contains(QLatin1String(face->style)))
        return std::nullopt;
    return fontOf(*face, pixelSize);
}

QFont KilapoFonts::font(const QString &postScriptName, qreal pixelSize) {
    const Face *face = faceNamed(postScriptName);
    if (!face) {
        // An unknown name still honours the requested pixel size; only the face is the default
        // one.
        QFont fallback;
        fallback.setPixelSize(qRound(pixelSize));
        return fallback;
    }
    return fontOf(*face, pixelSize);
}
