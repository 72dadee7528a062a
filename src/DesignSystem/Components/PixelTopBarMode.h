#pragma once

#include <QString>

// What the top bar shows: a session id, the app's version, or the offer of help.
struct PixelTopBarMode {
    enum class Kind { session, brand, help };

    Kind kind = Kind::help;
    QString text;

    friend bool operator==(const PixelTopBarMode &, const PixelTopBarMode &) = default;

    [[nodiscard]] static PixelTopBarMode session(const QString &id) { return {Kind::session, id}; }
    [[nodiscard]] static PixelTopBarMode brand(const QString &version) {
        return {Kind::brand, version};
    }
    [[nodiscard]] static PixelTopBarMode help() { return {Kind::help, QString()}; }

    // The information text: "Sesi / <id>", the version, or "Butuh bantuan?".
    [[nodiscard]] QString infoText() const;
    // The logo leads in session and help modes and trails in brand mode.
    [[nodiscard]] bool logoLeads() const { return kind != Kind::brand; }
};
