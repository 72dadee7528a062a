#include "Features/AdminDrive/UploadedFileListModel.h"

#include "BuildConfig.h"
#include "Platform/ExternalLinkOpener.h"
#include "Shared/Formatting.h"

namespace {

const QString dash = QStringLiteral("\u2013");

// Where Drive's own links lead: its pages, and Docs for files Google opens itself.
bool isGoogleFileLink(const QUrl &url) {
    if (!ExternalLinkOpener::isOpenable(url) || !url.userInfo().isEmpty() || url.port(443) != 443)
        return false;
    const QString host = url.host();
    return host == QLatin1String(BuildConfig::googleDriveWebHost) ||
           host == QLatin1String("docs.google.com");
}

} // namespace

std::optional<QUrl> UploadedFileListModel::openableLink(const UploadedFile &file) {
    // A stored row is not trusted: a `file:` address or the booth's own callback scheme
    // would start a program, and any other host is not where Drive put the file.
    if (!file.driveURL || !isGoogleFileLink(*file.driveURL))
        return std::nullopt;
    return file.driveURL;
}

QHash<int, QByteArray> UploadedFileListModel::roleNames() const {
    return {{FileKeyRole, "fileKey"},           {FileNameRole, "fileName"},
            {SessionNameRole, "sessionName"},   {SizeTextRole, "sizeText"},
            {UploadedTextRole, "uploadedText"}, {CanOpenRole, "canOpen"}};
}

QVariant UploadedFileListModel::roleData(const UploadedFile &row, int role) const {
    switch (role) {
    case FileKeyRole:
        // Text, so names built from it never depend on how QML prints a 64-bit number.
        return QString::number(row.id);
    case FileNameRole:
        return row.fileName;
    case SessionNameRole:
        return row.sessionName;
    case SizeTextRole:
        return row.sizeBytes ? formatFileSize(*row.sizeBytes) : dash;
    case UploadedTextRole:
        return row.uploadedAt ? formatAbbreviatedDateTime(*row.uploadedAt) : dash;
    case CanOpenRole:
        return openableLink(row).has_value();
    default:
        return {};
    }
}
