#include "Services/Storage/FileStore.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path nativePath(const QString &path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

QStringList components(const QString &path) {
    return QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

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
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error)
            break;
        std::error_code entryError;
        if (!fs::is_regular_file(it->symlink_status(entryError)) || entryError)
            continue;
        usage.files += 1;
        const std::uintmax_t size = it->file_size(entryError);
        if (!entryError)
            usage.bytes += static_cast<qint64>(size);
    }
    return usage;
}

tl::expected<void, FileStore::Failure> removeFolder(const QString &folder) {
    std::error_code error;
    const fs::path target = nativePath(folder);
    const fs::file_status status = fs::symlink_status(target, error);
    if (status.type() == fs::file_type::not_found)
        return {};
    if (error)
        return tl::unexpected(FileStore::Failure::cannotRemove);
    fs::remove_all(target, error);
    if (error)
        return tl::unexpected(FileStore::Failure::cannotRemove);
    return {};
}

tl::expected<void, FileStore::Failure> writeAtomically(const QString &folder, const QString &file,
                                                       const QByteArray &data) {
    if (!QDir().mkpath(folder))
        return tl::unexpected(FileStore::Failure::cannotCreateFolder);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return tl::unexpected(FileStore::Failure::cannotWrite);
    if (out.write(data) != data.size()) {
        out.cancelWriting();
        return tl::unexpected(FileStore::Failure::cannotWrite);
    }
    if (!out.commit())
        return tl::unexpected(FileStore::Failure::cannotWrite);
    return {};
}

// A fresh file beside the overlays: NewOnly fails on anything already at the name, a link
// included, so the bytes can only land in the file made here.
tl::expected<void, FileStore::Failure> writeNewFile(const QString &folder, const QString &file,
                                                    const QByteArray &data) {
    if (!QDir().mkpath(folder))
        return tl::unexpected(FileStore::Failure::cannotCreateFolder);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return tl::unexpected(FileStore::Failure::cannotWrite);
    const bool written =
        out.write(data) == data.size() && out.flush() && ::fsync(out.handle()) == 0;
    out.close();
    if (!written) {
        QFile::remove(file);
        return tl::unexpected(FileStore::Failure::cannotWrite);
    }
    return {};
}

// POSIX rename replaces the target in one step (QFile::rename refuses an existing one). A
// link at the target is replaced itself, never followed.
tl::expected<void, FileStore::Failure> renameOnto(const QString &from, const QString &to) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return tl::unexpected(FileStore::Failure::cannotWrite);
    return {};
}

// Only a name stageFrameImage gives for this frame is ever renamed.
bool isStagedName(const QString &relative, const QString &frameId) {
    const QString prefix = QStringLiteral("frames/.") + frameId + QLatin1Char('-');
    return relative.startsWith(prefix) && relative.endsWith(QStringLiteral(".png.staged")) &&
           relative.count(QLatin1Char('/')) == 1 && !relative.contains(QStringLiteral(".."));
}

} // namespace

FileStore::FileStore(std::optional<QString> root) : m_root(root ? *root : defaultRoot()) {}

QString FileStore::defaultRoot() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    QDir().mkpath(base);
    return base + QStringLiteral("/Kilapo");
}

bool FileStore::isStoredId(const QString &text) {
    const QUuid uuid = QUuid::fromString(text);
    return !uuid.isNull() && uuid.toString(QUuid::WithoutBraces) == text;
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
    const QString relative = QStringLiteral("frames/") + frameId + QStringLiteral(".png");
    const QString folder = m_root + QStringLiteral("/frames");
    const QString file = m_root + QLatin1Char('/') + relative;
    // The future is a named local: a temporary inside co_await is not safe with GCC 12.
    auto writing = QtConcurrent::run(
        [folder, file, data = std::move(data)] { return writeAtomically(folder, file, data); });
    const auto written = co_await writing;
    if (!written)
        co_return tl::unexpected(written.error());
    co_return relative;
}

QCoro::Task<tl::expected<QString, FileStore::Failure>>
FileStore::stageFrameImage(QByteArray data, QString frameId) const {
    if (!isStoredId(frameId))
        co_return tl::unexpected(Failure::invalidName);
    const QString relative = QStringLiteral("frames/.") + frameId + QLatin1Char('-') +
                             QUuid::createUuid().toString(QUuid::WithoutBraces) +
                             QStringLiteral(".png.staged");
    const QString folder = m_root + QStringLiteral("/frames");
    const QString file = m_root + QLatin1Char('/') + relative;
    auto writing = QtConcurrent::run(
        [folder, file, data = std::move(data)] { return writeNewFile(folder, file, data); });
    const auto written = co_await writing;
    if (!written)
        co_return tl::unexpected(written.error());
    co_return relative;
}

QCoro::Task<tl::expected<QString, FileStore::Failure>>
FileStore::commitFrameImage(QString stagedPath, QString frameId) const {
    if (!isStoredId(frameId) || !isStagedName(stagedPath, frameId))
        co_return tl::unexpected(Failure::invalidName);
    const QString relative = QStringLiteral("frames/") + frameId + QStringLiteral(".png");
    const QString from = m_root + QLatin1Char('/') + stagedPath;
    const QString to = m_root + QLatin1Char('/') + relative;
    auto renaming = QtConcurrent::run([from, to] { return renameOnto(from, to); });
    const auto renamed = co_await renaming;
    if (!renamed)
        co_return tl::unexpected(renamed.error());
    co_return relative;
}

QString FileStore::relativePath(const QString &location) const {
    if (QDir::isAbsolutePath(location) != QDir::isAbsolutePath(m_root))
        return location;
    const QStringList rootParts = components(m_root);
    const QStringList parts = components(location);
    if (parts.size() < rootParts.size() ||
        !std::equal(rootParts.cbegin(), rootParts.cend(), parts.cbegin()))
        return location;
    return parts.mid(rootParts.size()).join(QLatin1Char('/'));
}

void FileStore::removeFile(const QString &relativePath) const {
    if (relativePath.isEmpty() || QDir::isAbsolutePath(relativePath))
        return;
    const QString cleaned = QDir::cleanPath(relativePath);
    if (cleaned == QStringLiteral(".") || cleaned == QStringLiteral("..") ||
        cleaned.startsWith(QStringLiteral("../")))
        return;
    QFile::remove(m_root + QLatin1Char('/') + cleaned);
}

QCoro::Task<FileStore::Usage> FileStore::usage(QString sessionFolderName) const {
    const QString folder = sessionFolder(sessionFolderName);
    if (folder.isEmpty())
        co_return Usage{};
    auto measuring = QtConcurrent::run([folder] { return measure(folder); });
    co_return co_await measuring;
}

QCoro::Task<tl::expected<void, FileStore::Failure>>
FileStore::removeSessionFolder(QString sessionFolderName) const {
    const QString folder = sessionFolder(sessionFolderName);
    if (folder.isEmpty())
        co_return tl::unexpected(Failure::invalidName);
    auto removing = QtConcurrent::run([folder] { return removeFolder(folder); });
    co_return co_await removing;
}
