#pragma once

#include <QImage>
#include <QString>

#include <optional>

// A QR code for the text's UTF-8 bytes at the given error-correction level ("L", "M", "Q"
// or "H"; the booth always asks for "M"). One pixel per module, black on white, with the
// standard quiet zone of four modules; screens enlarge it without smoothing. None when the
// text cannot be encoded (empty, too long, or an unknown level).
[[nodiscard]] std::optional<QImage> makeQRCode(const QString &text, const QString &correction);

// Whether the text's UTF-8 bytes fit the largest code at the level: 2,953 at "L", 2,331 at
// "M", 1,663 at "Q" and 1,273 at "H"; false for an unknown level. A count of bytes, cheap
// whatever the text's length, so a text far too long never reaches the encoder, which takes
// a noticeable while to refuse a long one. makeQRCode() asks it first.
[[nodiscard]] bool fitsQRCode(const QString &text, const QString &correction);
