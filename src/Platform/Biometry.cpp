/*
 * Maps each biometry kind to the name screens show, with "Biometrics" for none.
 */
#include "Platform/Biometry.h"

QString Biometry::displayName(Kind kind) {
    switch (kind) {
    case Kind::none:
        return QStringLiteral("Biometrics");
    case Kind::faceID:
        return QStringLiteral("Face ID");
    case Kind::touchID:
        return QStringLiteral("Fingerprint");
    case Kind::opticID:
        return QStringLiteral("Optic ID");
    }
    return {};
}
