#include "DesignSystem/Components/PixelTopBarMode.h"

QString PixelTopBarMode::infoText() const {
    switch (kind) {
    case Kind::session:
        return QStringLiteral("Sesi / ") + text;
    case Kind::brand:
        return text;
    case Kind::help:
        return QStringLiteral("Butuh bantuan?");
    }
    return {};
}
