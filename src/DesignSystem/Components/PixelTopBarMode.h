#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The top bar's modes; QML names them PixelTopBarMode.Session, .Brand and .Help.
namespace PixelTopBarModes {
Q_NAMESPACE
QML_NAMED_ELEMENT(PixelTopBarMode)

enum class Kind { Session, Brand, Help };
Q_ENUM_NS(Kind)
} // namespace PixelTopBarModes

// What the top bar shows: a session id, the app's version, or the offer of help.
struct PixelTopBarMode {
    using Kind = PixelTopBarModes::Kind;

    Kind kind = Kind::Help;
    QString text;

    friend bool operator==(const PixelTopBarMode &, const PixelTopBarMode &) = default;

    [[nodiscard]] static PixelTopBarMode session(const QString &id) { return {Kind::Session, id}; }
    [[nodiscard]] static PixelTopBarMode brand(const QString &version) {
        return {Kind::Brand, version};
    }
    [[nodiscard]] static PixelTopBarMode help() { return {Kind::Help, QString()}; }

    // The information text: "Sesi / <id>", the version, or "Butuh bantuan?".
    [[nodiscard]] QString infoText() const;
    // The logo leads in session and help modes and trails in brand mode.
    [[nodiscard]] bool logoLeads() const { return kind != Kind::Brand; }
};

// The top bar's rules for QML.
class PixelTopBarStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString infoText(PixelTopBarModes::Kind mode, const QString &text) {
        return PixelTopBarMode{mode, text}.infoText();
    }
    Q_INVOKABLE static bool logoLeads(PixelTopBarModes::Kind mode) {
        return PixelTopBarMode{mode, QString()}.logoLeads();
    }
};
