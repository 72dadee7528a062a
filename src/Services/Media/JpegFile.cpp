/*
 * Encodes images to JPEG in memory through a QBuffer, and writes bytes through QSaveFile so the
 * target is replaced only on a successful commit.
 */
#include "Services/Media/JpegFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

QByteArray JpegFile::encode(const QImage &image, int quality) {
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    // The buffer grows the byte array as the writer emits data, so nothing touches the disk while
    // encoding.
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        return {};
    return data;
}

tl::expected<void, JpegFile::WriteFailure> JpegFile::write(const QByteArray &data,
                                                           const QString &filePath) {
    if (!QDir().mkpath(QFileInfo(filePath).absolutePath()))
        return tl::unexpected(WriteFailure::folderFailed);
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return tl::unexpected(WriteFailure::writeFailed);
    // A short write is cancelled, so the temporary file is dropped and any existing file stays
    // untouched.
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return tl::unexpected(WriteFailure::writeFailed);
    }
    // Commit moves the finished temporary file over the target.
    if (!file.commit())
        return tl::unexpected(WriteFailure::writeFailed);
    return {};
}
