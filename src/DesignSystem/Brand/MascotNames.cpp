/*
 * Keeps one table per enum that pairs each value with its name as code spells it and with its
 * hyphenated text; every lookup is a linear scan over that table. Texts build picture names with a
 * "mascot-" or "mascot-overlay-" prefix, and names let QML pick a pose by its enum spelling. A
 * value left out of a table would get an empty text and appear in neither list nor any reverse
 * lookup.
 */
#include "DesignSystem/Brand/MascotNames.h"

#include <array>

namespace {

// A pose, its value name as code spells it, and its text.
template <typename T> struct Entry {
    T value;
    // Matched only by poseFromName and overlayFromName.
    const char *name;
    // Used for text, the FromText lookups and picture names; read with fromLatin1.
    const char *text;
};

// menunjukKanan's name is "menunjukKanan" and its text "menunjuk-kanan"; single-word poses use one
// spelling for both.
constexpr std::array<Entry<Mascot>, 13> poseTexts{{
    {Mascot::bingung, "bingung", "bingung"},
    {Mascot::error, "error", "error"},
    {Mascot::berhasil, "berhasil", "berhasil"},
    {Mascot::menunggu, "menunggu", "menunggu"},
    {Mascot::menunjukKanan, "menunjukKanan", "menunjuk-kanan"},
    {Mascot::menunjukKiri, "menunjukKiri", "menunjuk-kiri"},
    {Mascot::menjepretKamera, "menjepretKamera", "menjepret-kamera"},
    {Mascot::memilih, "memilih", "memilih"},
    {Mascot::melambaikanTangan, "melambaikanTangan", "melambaikan-tangan"},
    {Mascot::menyapa, "menyapa", "menyapa"},
    {Mascot::ide, "ide", "ide"},
    {Mascot::unduhHasilFoto, "unduhHasilFoto", "unduh-hasil-foto"},
    {Mascot::terimaKasih, "terimaKasih", "terima-kasih"},
}};

constexpr std::array<Entry<MascotOverlay>, 8> overlayTexts{{
    {MascotOverlay::mengintipAtas, "mengintipAtas", "mengintip-atas"},
    {MascotOverlay::mengintipKiri, "mengintipKiri", "mengintip-kiri"},
    {MascotOverlay::mengintipKanan, "mengintipKanan", "mengintip-kanan"},
    {MascotOverlay::dudukPinggir, "dudukPinggir", "duduk-pinggir"},
    {MascotOverlay::rebahan, "rebahan", "rebahan"},
    {MascotOverlay::bergelantungan, "bergelantungan", "bergelantungan"},
    {MascotOverlay::memelukSudut, "memelukSudut", "memeluk-sudut"},
    {MascotOverlay::dudukMenunjuk, "dudukMenunjuk", "duduk-menunjuk"},
}};

} // namespace

QList<Mascot> MascotNames::allPoses() {
    QList<Mascot> poses;
    for (const auto &entry : poseTexts)
        poses << entry.value;
    return poses;
}

QList<MascotOverlay> MascotNames::allOverlays() {
    QList<MascotOverlay> poses;
    for (const auto &entry : overlayTexts)
        poses << entry.value;
    return poses;
}

// Returns an empty string for a pose that is not in the table.
QString MascotNames::text(Mascot pose) {
    for (const auto &entry : poseTexts) {
        if (entry.value == pose)
            return QString::fromLatin1(entry.text);
    }
    return {};
}

QString MascotNames::text(MascotOverlay pose) {
    for (const auto &entry : overlayTexts) {
        if (entry.value == pose)
            return QString::fromLatin1(entry.text);
    }
    return {};
}

// Compares against the hyphenated text, so "menunjuk-kanan" finds menunjukKanan but
// "menunjukKanan" gives nullopt here.
std::optional<Mascot> MascotNames::poseFromText(const QString &text) {
    for (const auto &entry : poseTexts) {
        if (text == QLatin1String(entry.text))
            return entry.value;
    }
    return std::nullopt;
}

std::optional<MascotOverlay> MascotNames::overlayFromText(const QString &text) {
    for (const auto &entry : overlayTexts) {
        if (text == QLatin1String(entry.text))
            return entry.value;
    }
    return std::nullopt;
}

QString MascotNames::assetName(Mascot pose) {
    return QStringLiteral("mascot-") + text(pose);
}

// dudukPinggir gives "mascot-overlay-duduk-pinggir".
QString MascotNames::assetName(MascotOverlay pose) {
    return QStringLiteral("mascot-overlay-") + text(pose);
}

// Compares against the code spelling, the reverse of poseFromText: "menunjukKanan" matches,
// "menunjuk-kanan" does not.
std::optional<Mascot> MascotNames::poseFromName(const QString &name) {
    for (const auto &entry : poseTexts) {
        if (name == QLatin1String(entry.name))
            return entry.value;
    }
    return std::nullopt;
}

std::optional<MascotOverlay> MascotNames::overlayFromName(const QString &name) {
    for (const auto &entry : overlayTexts) {
        if (name == QLatin1String(entry.name))
            return entry.value;
    }
    return std::nullopt;
}
