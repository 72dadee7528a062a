/*
 * Turns each StorageRow into the texts the storage table's delegates read: roleNames gives every
 * Role the name QML binds to, and roleData answers one role of one row, formatting the date, the
 * file count and the size afresh on each read.
 */
#include "Features/AdminStorage/StorageListModel.h"

#include "Features/AdminStorage/AdminStorageViewModel.h"
#include "Shared/Formatting.h"

QHash<int, QByteArray> StorageListModel::roleNames() const {
    return {{SessionIdRole, "sessionId"}, {NameRole, "name"},
            {DateTextRole, "dateText"},   {FilesTextRole, "filesText"},
            {SizeTextRole, "sizeText"},   {DeleteLabelRole, "deleteLabel"}};
}

QVariant StorageListModel::roleData(const StorageRow &row, int role) const {
    switch (role) {
    case SessionIdRole:
        return row.session.id;
    case NameRole:
        return row.session.name;
    case DateTextRole:
        return formatAbbreviatedDateTime(row.session.createdAt);
    case FilesTextRole:
        return QString::number(row.files);
    case SizeTextRole:
        return formatFileSize(row.bytes);
    case DeleteLabelRole:
        return StorageTexts::deleteLabel(row.session.name);
    // Any other role gives an invalid QVariant, which the view shows as nothing.
    default:
        return {};
    }
}
