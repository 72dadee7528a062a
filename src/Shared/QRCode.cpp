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

} // namespace

std::optional<QImage> makeQRCode(const QString &text, const QString &correction) {
    const std::optional<QRecLevel> level = levelFor(correction);
    const QByteArray bytes = text.toUtf8();
    if (!level || bytes.isEmpty())
        return std::nullopt;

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
