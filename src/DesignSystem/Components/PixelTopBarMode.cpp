/*
 * Builds the top bar's information text for each mode; help mode ignores the stored text.
 */
#include "DesignSystem/Components/PixelTopBarMode.h"

QString PixelTopBarMode::infoText() const {
    switch (kind) {
    case Kind::Session:
        return QStringLiteral("Sesi / ") + text;
    case Kind::Brand:
        return text;
    case Kind::Help:
        return QStringLiteral("Butuh bantuan?");
    }
    return {};
}
