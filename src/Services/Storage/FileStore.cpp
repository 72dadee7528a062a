/*
 * Maps sessions and frames to files under one storage root and carries out the file work for them.
 * Path builders accept only canonical UUID ids and answer an empty path for anything else, which
 * callers must take as refusal. Frame images are written through descriptors opened below the root
 * without following links: saveFrameImage writes the final name directly, while stageFrameImage
 * writes a hidden staged name that commitFrameImage later renames over the final one. Blocking
 * work (writing, renaming, measuring, removing) runs on QtConcurrent's global pool, awaited by
 * coroutines that answer a Failure or a path relative to the root.
 */
#include "Services/Storage/FileStore.h"
#include "Shared/FileDescriptor.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Uses Qt's file-name encoding so std::filesystem sees the same bytes Qt would open.
fs::path nativePath(const QString &path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

// cleanPath folds ".", ".." and repeated slashes before splitting, so "/a//b/../c" gives [a, c].
QStringList components(const QString &path) {
    return QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Links inside the folder are neither counted nor walked: recursive_directory_iterator does not
// follow directory links by default, and only regular files are counted.
FileStore::Usage measure(const QString &folder) {
    std::error_code error;
    const fs::path top = nativePath(folder);
    // A link in place of the folder is not walked: its files are not the session's.
    if (!fs::is_directory(fs::symlink_status(top, error)) || error)
        return {};
    fs::recursive_directory_iterator it(top, fs::directory_options::skip_permission_denied, error);
    if (error)
        return {};
    FileStore::Usage usage;
    // An error while advancing ends the walk but keeps what was counted so far.
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error)
            break;
        std::error_code entryError;
        if (!fs::is_regular_file(it->symlink_status(entryError)) || entryError)
            continue;
        usage.files += 1;
        // A file whose size cannot be read still counts as a file but adds no bytes.
        const std::uintmax_t size = it->file_size(entryError);
        if (!entryError)
            usage.bytes += static_cast<qint64>(size);
    }
    return usage;
}

tl::expected<void, FileStore::Failure> removeFolder(const QString &folder) {
    std::error_code error;
    const fs::path target = nativePath(folder);
    // symlink_status does not follow a link, so a link in the folder's place is removed itself
    // rather than what it points to.
    const fs::file_status status = fs::symlink_status(target, error);
    // Checked before the error so a missing folder counts as removed, and removing twice is
    // harmless.
    if (status.type() == fs::file_type::not_found)
        return {};
    if (error)
        return tl::unexpected(FileStore::Failure::cannotRemove);
    fs::remove_all(target, error);
    if (error)
        return tl::unexpected(FileStore::Failure::cannotRemove);
    return {};
}

// O_DIRECTORY makes opening anything but a folder fail; O_CLOEXEC keeps the descriptor out of
// child processes.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The storage root, created private (0700) when missing. The root itself is the booth's own
// setting, so a link there is followed.
int openRoot(const QString &root) {
    const QByteArray path = QFile::encodeName(root);
    int fd = ::open(path.constData(), folderFlags);
    // Only ENOENT leads to creating; any other error comes back as -1 for the caller.
    if (fd >= 0 || errno != ENOENT)
        return fd;
    // Parent folders get default permissions; only the root itself is made 0700.
    QDir().mkpath(QFileInfo(root).absolutePath());
    // EEXIST covers a folder made by someone else between the open and the mkdir; the second open
    // then decides.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return -1;
    return ::open(path.constData(), folderFlags);
}

// A folder directly below `parent`, created private when missing. A link planted in its
// place is refused rather than followed out of the storage root.
int openSubfolder(int parent, const char *name) {
    // With O_NOFOLLOW a link here fails with ELOOP rather than ENOENT, so it comes back as -1 and
    // nothing is created in its place.
    int fd = ::openat(parent, name, folderFlags | O_NOFOLLOW);
    if (fd >= 0 || errno != ENOENT)
        return fd;
    if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST)
        return -1;
    return ::openat(parent, name, folderFlags | O_NOFOLLOW);
}

// Loops because write may take fewer bytes than asked: 10 bytes taken as 6 then 4 advance next by
// 6, then finish. EINTR retries, while a zero or failed write gives up.
bool writeAll(int fd, const QByteArray &data) {
    const char *next = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        left -= written;
    }
    return true;
}

// Stages the bytes in a new private file beside the target and renames it over the target.
// The staged file is created exclusively and the rename replaces whatever entry holds the
// name, a planted link included, so nothing outside the folder is ever written. The data
// reaches the disk before the rename, so after a crash the name holds the old or the new
// file, never a part.
tl::expected<void, FileStore::Failure> writeAtomically(int folder, const QString &name,
                                                       const QByteArray &data) {
    const QByteArray target = QFile::encodeName(name);
    QByteArray staged;
    int fd = -1;
    // Up to 16 random names are tried; only a clash (EEXIST) tries again, and any other error
    // stops at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        staged = "." + target + "." +
                 QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".part";
        fd = ::openat(folder, staged.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return tl::unexpected(FileStore::Failure::cannotWrite);
    // close runs even after a failed write so the descriptor is not left open, and its result also
    // counts, since a delayed write error can surface there.
    bool written = writeAll(fd, data) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    // On any failure the staged file is unlinked so no part file remains, and the target keeps its
    // old content.
    if (!written || ::renameat(folder, staged.constData(), folder, target.constData()) != 0) {
        ::unlinkat(folder, staged.constData(), 0);
        return tl::unexpected(FileStore::Failure::cannotWrite);
    }
    ::fsync(folder);
    return {};
}

// frames/ under the storage root, reached without following a link; -1 when it cannot be.
int openFrames(const QString &root) {
    // The frames descriptor, once opened, does not depend on the root one staying open.
    const FileDescriptor rootFolder(openRoot(root));
    return rootFolder.isOpen() ? openSubfolder(rootFolder.get(), "frames") : -1;
}

tl::expected<void, FileStore::Failure> writeFrameImage(const QString &root, const QString &name,
                                                       const QByteArray &data) {
    const FileDescriptor frames(openFrames(root));
    // Any failure to open or create the root or frames/ is reported as cannotCreateFolder,
    // whatever its cause.
    if (!frames.isOpen())
        return tl::unexpected(FileStore::Failure::cannotCreateFolder);
    return writeAtomically(frames.get(), name, data);
}

QFuture<tl::expected<void, FileStore::Failure>>
startFrameImageWrite(const QString &root, const QString &name, QByteArray data) {
    // root, name and data are moved or copied into the job, which runs on QtConcurrent's global
    // pool, not the secret store's pool.
    return QtConcurrent::run(
        [root, name, data = std::move(data)] { return writeFrameImage(root, name, data); });
}

// Renames a staged overlay onto its frame's name within frames/, reached without following
// a link. POSIX rename replaces the target in one step (QFile::rename refuses an existing one);
// a link at the target is replaced itself, never followed.
tl::expected<void, FileStore::Failure> renameInFrames(const QString &root, const QString &from,
                                                      const QString &to) {
    const FileDescriptor frames(openFrames(root));
    if (!frames.isOpen())
        return tl::unexpected(FileStore::Failure::cannotCreateFolder);
    // Both names are resolved in the same opened frames/ folder, so a link put in place of frames/
    // after the open changes nothing.
    if (::renameat(frames.get(), QFile::encodeName(from).constData(), frames.get(),
                   QFile::encodeName(to).constData()) != 0)
        return tl::unexpected(FileStore::Failure::cannotWrite);
    ::fsync(frames.get());
    return {};
}

// Only a name stageFrameImage gives for this frame is ever renamed.
bool isStagedName(const QString &relative, const QString &frameId) {
    // For frame F, "frames/.F-<uuid>.png.staged" passes; a second slash or any ".." fails, so what
    // follows "frames/" is a bare name inside frames/.
    const QString prefix = QStringLiteral("frames/.") + frameId + QLatin1Char('-');
    return relative.startsWith(prefix) && relative.endsWith(QStringLiteral(".png.staged")) &&
           relative.count(QLatin1Char('/')) == 1 && !relative.contains(QStringLiteral(".."));
}

} // namespace

// defaultRoot creates only the root's parent; the root itself is created by openRoot on the first
// frame write.
FileStore::FileStore(std::optional<QString> root) : m_root(root ? *root : defaultRoot()) {}

QString FileStore::defaultRoot() {
    // Falls back to ~/.local/share when Qt reports no writable data location.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    QDir().mkpath(base);
    return base + QStringLiteral("/Kilapo");
}

// Only the lower-case, hyphenated form without braces round-trips, so "{...}" or upper-case text
// is refused, and so is the nil UUID.
bool FileStore::isStoredId(const QString &text) {
    const QUuid uuid = QUuid::fromString(text);
    return !uuid.isNull() && uuid.toString(QUuid::WithoutBraces) == text;
}

// Accepts only a bare, visible name directly in frames/: "frames/x.png" passes, while hidden names
// (staged ones included), nested paths, backslashes and NUL are refused.
bool FileStore::isFrameImagePath(const QString &relativePath) {
    static const QString folder = QStringLiteral("frames/");
    if (!relativePath.startsWith(folder))
        return false;
    const QStringView name = QStringView(relativePath).mid(folder.size());
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(0));
}

QString FileStore::sessionFolder(const QString &sessionId) const {
    if (!isStoredId(sessionId))
        return {};
    return m_root + QStringLiteral("/sessions/") + sessionId;
}

QString FileStore::inSessionFolder(const QString &sessionId, const QString &fileName) const {
    const QString folder = sessionFolder(sessionId);
    if (folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') + fileName;
}

// Slots are zero-based and file numbers one-based: slot 0 gives raw-photo-1.jpg. An invalid id
// gives an empty path.
QString FileStore::rawPhotoPath(const QString &sessionId, int slot) const {
    return inSessionFolder(sessionId, QStringLiteral("raw-photo-%1.jpg").arg(slot + 1));
}

QString FileStore::liveClipPath(const QString &sessionId, int slot) const {
    return inSessionFolder(sessionId, QStringLiteral("live-photo-%1.mp4").arg(slot + 1));
}

QString FileStore::compositePath(const QString &sessionId) const {
    return inSessionFolder(sessionId, QStringLiteral("frame-composite.jpg"));
}

QString FileStore::photoPath(const QString &sessionId, int slot) const {
    return inSessionFolder(sessionId, QStringLiteral("photo-%1.jpg").arg(slot + 1));
}

QString FileStore::slideshowPath(const QString &sessionId) const {
    return inSessionFolder(sessionId, QStringLiteral("slideshow.mp4"));
}

QString FileStore::liveCompositePath(const QString &sessionId) const {
    return inSessionFolder(sessionId, QStringLiteral("live-photo.mp4"));
}

QCoro::Task<tl::expected<QString, FileStore::Failure>>
FileStore::saveFrameImage(QByteArray data, QString frameId) const {
    if (!isStoredId(frameId))
        co_return tl::unexpected(Failure::invalidName);
    // The relative path to answer is built up front; the job receives only the bare name.
    const QString relative = QStringLiteral("frames/") + frameId + QStringLiteral(".png");
    // The future is a named local: a temporary inside co_await is not safe with GCC 12.
    auto writing = startFrameImageWrite(m_root, frameId + QStringLiteral(".png"), std::move(data));
    const auto written = co_await writing;
    if (!written)
        co_return tl::unexpected(written.error());
    co_return relative;
}

QCoro::Task<tl::expected<QString, FileStore::Failure>>
FileStore::stageFrameImage(QByteArray data, QString frameId) const {
    if (!isStoredId(frameId))
        co_return tl::unexpected(Failure::invalidName);
    // A fresh UUID for each staging lets several staged versions of one frame coexist, and the
    // leading dot keeps them out of isFrameImagePath.
    const QString name = QLatin1Char('.') + frameId + QLatin1Char('-') +
                         QUuid::createUuid().toString(QUuid::WithoutBraces) +
                         QStringLiteral(".png.staged");
    auto writing = startFrameImageWrite(m_root, name, std::move(data));
    const auto written = co_await writing;
    if (!written)
        co_return tl::unexpected(written.error());
    co_return QStringLiteral("frames/") + name;
}

QCoro::Task<tl::expected<QString, FileStore::Failure>>
FileStore::commitFrameImage(QString stagedPath, QString frameId) const {
    // Both checks keep the rename inside frames/ and tied to this frame, so no other file can be
    // renamed onto a frame's name.
    if (!isStoredId(frameId) || !isStagedName(stagedPath, frameId))
        co_return tl::unexpected(Failure::invalidName);
    const QString name = frameId + QStringLiteral(".png");
    auto renaming =
        QtConcurrent::run([root = m_root, from = stagedPath.section(QLatin1Char('/'), 1), name] {
            return renameInFrames(root, from, name);
        });
    const auto renamed = co_await renaming;
    if (!renamed)
        co_return tl::unexpected(renamed.error());
    co_return QStringLiteral("frames/") + name;
}

QString FileStore::relativePath(const QString &location) const {
    // A relative location cannot lie under an absolute root, nor the reverse, so it comes back
    // unchanged.
    if (QDir::isAbsolutePath(location) != QDir::isAbsolutePath(m_root))
        return location;
    const QStringList rootParts = components(m_root);
    const QStringList parts = components(location);
    // Compares whole components, so root /data/root does not claim /data/rootx/a, while
    // /data/root/frames/a.png gives frames/a.png and the root itself gives an empty string.
    if (parts.size() < rootParts.size() ||
        !std::equal(rootParts.cbegin(), rootParts.cend(), parts.cbegin()))
        return location;
    return parts.mid(rootParts.size()).join(QLatin1Char('/'));
}

void FileStore::removeFile(const QString &relativePath) const {
    // Only paths inside the root are removed: absolute ones and any that climb out after cleaning
    // are skipped. E.g. "frames/../../x" cleans to "../x" and is left alone.
    if (relativePath.isEmpty() || QDir::isAbsolutePath(relativePath))
        return;
    const QString cleaned = QDir::cleanPath(relativePath);
    if (cleaned == QStringLiteral(".") || cleaned == QStringLiteral("..") ||
        cleaned.startsWith(QStringLiteral("../")))
        return;
    QFile::remove(m_root + QLatin1Char('/') + cleaned);
}

QCoro::Task<FileStore::Usage> FileStore::usage(QString sessionFolderName) const {
    // An invalid id measures as zero files and zero bytes without touching the disk.
    const QString folder = sessionFolder(sessionFolderName);
    if (folder.isEmpty())
        co_return Usage{};
    auto measuring = QtConcurrent::run([folder] { return measure(folder); });
    co_return co_await measuring;
}

QCoro::Task<tl::expected<void, FileStore::Failure>>
FileStore::removeSessionFolder(QString sessionFolderName) const {
    const QString folder = sessionFolder(sessionFolderName);
    // Unlike usage, an invalid id is reported as an error here.
    if (folder.isEmpty())
        co_return tl::unexpected(Failure::invalidName);
    auto removing = QtConcurrent::run([folder] { return removeFolder(folder); });
    co_return co_await removing;
}
