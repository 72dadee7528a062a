#include "Features/FrameDesigner/OverlayFile.h"

#include <QFile>
#include <QFileInfo>

namespace OverlayFile {

tl::expected<QByteArray, ReadError> read(const QString &path, qint64 limit) {
    // Only a regular file: a pipe or a device could block the worker or never end.
    if (!QFileInfo(path).isFile())
        return tl::unexpected(ReadError::unreadable);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tl::unexpected(ReadError::unreadable);
    const qint64 measured = file.size();
    if (measured > limit)
        return tl::unexpected(ReadError::tooLarge);
    // One byte past the size measured tells a file that grew meanwhile: it is not the file
    // that was picked, so it is not taken.
    QByteArray bytes = file.read(measured + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > measured)
        return tl::unexpected(ReadError::unreadable);
    return bytes;
}

} // namespace OverlayFile
