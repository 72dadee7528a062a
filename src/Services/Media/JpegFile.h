#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <tl/expected.hpp>

// JPEG encoding and atomic file writes, shared by the photo saver and the media service.
// Keeps no state; any thread may call.
class JpegFile {
public:
    enum class WriteFailure {
        folderFailed, // the containing folder could not be created
        writeFailed,  // the file could not be written; an old file stays as it was
    };

    JpegFile() = delete;

    // The image as a baseline JPEG at `quality` (0 to 100), carrying the image's colour
    // profile when it has one; empty when encoding fails.
    [[nodiscard]] static QByteArray encode(const QImage &image, int quality);

    // Creates the containing folder when missing, then replaces the file with `data` so
    // that readers see the old file or the complete new one, never a part.
    [[nodiscard]] static tl::expected<void, WriteFailure> write(const QByteArray &data,
                                                                const QString &filePath);
};
