#include "Features/AdminDrive/UploadedFileListModel.h"

#include "Platform/ExternalLinkOpener.h"
#include "Shared/Formatting.h"

namespace {

const QString dash = QStringLiteral("\u2013");

} // namespace

std::optional<QUrl> UploadedFileListModel::openableLink(const UploadedFile &file) {
    // A stored `file:` address or the booth's own callback scheme would start a program.
    if (!file.driveURL || !ExternalLinkOpener::isOpenable(*file.driveURL))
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
