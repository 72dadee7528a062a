/*
 * Each function first turns its URLs into cleaned absolute local paths and answers from those. A
 * URL that is not a local file, or a relative one, gives an empty URL, false or an empty string.
 */
#include "Features/FrameDesigner/PickerFolders.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The cleaned absolute local path of `url`; empty for a URL that is no local file.
QString localPath(const QUrl &url) {
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

} // namespace

QUrl PickerFolders::listingUrl(const QUrl &folder) {
    const QString path = localPath(folder);
    if (path.isEmpty())
        return {};
    // The path is percent-encoded with '/' kept, then wrapped as a local file. A folder named
    // 'a#b' goes in as 'a%23b', which the folder list's second reading turns back into 'a#b'.
    return QUrl::fromLocalFile(QString::fromLatin1(QUrl::toPercentEncoding(path, "/")));
}

QUrl PickerFolders::parentOf(const QUrl &folder) {
    const QString path = localPath(folder);
    if (path.isEmpty() || path == QDir::rootPath())
        return {};
    return QUrl::fromLocalFile(QFileInfo(path).path());
}

bool PickerFolders::isWithin(const QUrl &folder, const QUrl &home) {
    const QString inner = localPath(folder);
    const QString outer = localPath(home);
    if (inner.isEmpty() || outer.isEmpty())
        return false;
    // The root holds every path. The appended '/' keeps '/home/ab' from counting as inside
    // '/home/a'.
    if (inner == outer || outer == QDir::rootPath())
        return true;
    return inner.startsWith(outer + QLatin1Char('/'));
}

bool PickerFolders::holds(const QUrl &folder, const QUrl &entry) {
    const QString path = localPath(folder);
    const QString entryPath = localPath(entry);
    return !path.isEmpty() && !entryPath.isEmpty() && entryPath != path &&
           QFileInfo(entryPath).path() == path;
}

QString PickerFolders::pathOf(const QUrl &folder) {
    return localPath(folder);
}
