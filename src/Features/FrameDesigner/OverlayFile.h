#pragma once

#include <tl/expected.hpp>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Reading a picked overlay image off the GUI thread.
namespace OverlayFile {

enum class ReadError { unreadable, tooLarge };

// An overlay larger than this is refused before it is read whole.
inline constexpr qint64 sizeLimit = 128LL * 1024 * 1024;

// The bytes of the regular file at `path` when it holds at most `limit` of them (larger is
// too large). Anything else (a folder, a device, a file that cannot be opened or read
// through, or that grows while it is read) is unreadable. Blocks: call it on a worker thread.
[[nodiscard]] tl::expected<QByteArray, ReadError> read(const QString &path,
                                                       qint64 limit = sizeLimit);

} // namespace OverlayFile
