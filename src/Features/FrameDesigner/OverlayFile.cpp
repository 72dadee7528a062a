#include "Features/FrameDesigner/OverlayFile.h"
#include "Shared/FileDescriptor.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace OverlayFile {

namespace {

// Up to `count` bytes from the descriptor; fewer only at the end of the file.
tl::expected<QByteArray, ReadError> readUpTo(int fd, qint64 count) {
    QByteArray bytes(count, Qt::Uninitialized);
    qint64 done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd, bytes.data() + done, static_cast<size_t>(count - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return tl::unexpected(ReadError::unreadable);
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    return bytes;
}

} // namespace

tl::expected<QByteArray, ReadError> read(const QString &path, qint64 limit) {
    // Opened without waiting, and judged by what was opened, not by the name: a name swapped
    // for a pipe or a device after a check could block the worker or never end.
    const FileDescriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen())
        return tl::unexpected(ReadError::unreadable);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return tl::unexpected(ReadError::unreadable);
    const qint64 measured = status.st_size;
    if (measured > limit)
        return tl::unexpected(ReadError::tooLarge);
    // One byte past the size measured tells a file that grew meanwhile: it is not the file
    // that was picked, so it is not taken.
    auto bytes = readUpTo(file.get(), measured + 1);
    if (!bytes || bytes->size() > measured)
        return tl::unexpected(ReadError::unreadable);
    return bytes;
}

} // namespace OverlayFile
