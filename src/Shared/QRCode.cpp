#include "Shared/QRCode.h"

#include <qrencode.h>

#include <memory>

namespace {

constexpr int quietZone = 4;

std::optional<QRecLevel> levelFor(const QString &letter) {
    if (letter == QLatin1String("L"))
        return QR_ECLEVEL_L;
    if (letter == QLatin1String("M"))
        return QR_ECLEVEL_M;
    if (letter == QLatin1String("Q"))
        return QR_ECLEVEL_Q;
    if (letter == QLatin1String("H"))
        return QR_ECLEVEL_H;
    return std::nullopt;
}

// The bytes the largest code (version 40) holds at the level, the encoder writing them as
// eight-bit data.
qsizetype capacityAt(QRecLevel level) {
    switch (level) {
    case QR_ECLEVEL_L:
        return 2953;
    case QR_ECLEVEL_M:
        return 2331;
    case QR_ECLEVEL_Q:
        return 1663;
    case QR_ECLEVEL_H:
        return 1273;
    }
    return 0;
}

} // namespace

bool fitsQRCode(const QString &text, const QString &correction) {
    const std::optional<QRecLevel> level = levelFor(correction);
    if (!level)
        return false;
    const qsizetype capacity = capacityAt(*level);
    // Every UTF-16 unit gives at least one UTF-8 byte: a longer text is refused unconverted.
    if (text.size() > capacity)
        return false;
    return text.toUtf8().size() <= capacity;
}

std::optional<QImage> makeQRCode(const QString &text, const QString &correction) {
    const std::optional<QRecLevel> level = levelFor(correction);
    if (!level || text.isEmpty() || !fitsQRCode(text, correction))
        return std::nullopt;
    const QByteArray bytes = text.toUtf8();

    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.data()),
                          0, *level),
        &QRcode_free);
    if (!code)
        return std::nullopt;

    const int modules = code->width;
    QImage image(modules + 2 * quietZone, modules + 2 * quietZone, QImage::Format_Grayscale8);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::white);
    for (int y = 0; y < modules; ++y) {
        uchar *line = image.scanLine(y + quietZone) + quietZone;
        const unsigned char *row = code->data + qsizetype(y) * modules;
        // The low bit of each byte is the module's colour: 1 is dark.
        for (int x = 0; x < modules; ++x)
            line[x] = (row[x] & 1) ? 0 : 255;
    }
    return image;
}
