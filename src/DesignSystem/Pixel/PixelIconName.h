#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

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

// The icons' pictures for QML: "pixel-check" for "check", empty for a text that names no icon.
class PixelIconStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString assetName(const QString &name) {
        const auto icon = PixelIconNames::fromText(name);
        return icon ? PixelIconNames::assetName(*icon) : QString();
    }
};
