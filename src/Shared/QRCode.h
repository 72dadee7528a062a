#pragma once

#include <QImage>
#include <QString>

#include <optional>

// A QR code for the text's UTF-8 bytes at the given error-correction level ("L", "M", "Q"
// or "H"; the booth always asks for "M"). One pixel per module, black on white, with the
// standard quiet zone of four modules; screens enlarge it without smoothing. None when the
// text cannot be encoded (empty, too long, or an unknown level).
[[nodiscard]] std::optional<QImage> makeQRCode(const QString &text, const QString &correction);
