/*
 * Gives each upload queue row the names QML binds to and serves each cell's value: the session's
 * id and name, its last error with a flag for whether one exists, the counts as decimal text, and
 * whether anything failed.
 */
#include "Features/AdminDrive/UploadQueueListModel.h"

QHash<int, QByteArray> UploadQueueListModel::roleNames() const {
    return {{SessionIdRole, "sessionId"},         {SessionNameRole, "sessionName"},
            {LastErrorRole, "lastError"},         {HasLastErrorRole, "hasLastError"},
            {UploadingTextRole, "uploadingText"}, {PendingTextRole, "pendingText"},
            {FailedTextRole, "failedText"},       {AttemptsTextRole, "attemptsText"},
            {HasFailedRole, "hasFailed"}};
}

QVariant UploadQueueListModel::roleData(const UploadQueueEntry &row, int role) const {
    switch (role) {
    case SessionIdRole:
        return row.sessionId;
    case SessionNameRole:
        return row.sessionName;
    case LastErrorRole:
        // A row with no error gives an empty string, not an invalid value; HasLastErrorRole is
        // what tells the two apart.
        return row.lastError.value_or(QString());
    case HasLastErrorRole:
        return row.lastError.has_value();
    case UploadingTextRole:
        return QString::number(row.uploading);
    case PendingTextRole:
        return QString::number(row.pending);
    case FailedTextRole:
        return QString::number(row.failed);
    case AttemptsTextRole:
        return QString::number(row.maxAttempts);
    case HasFailedRole:
        // Also what enables the row's "Retry": there is nothing to queue again without one.
        return row.failed >= 1;
    default:
        return {};
    }
}
