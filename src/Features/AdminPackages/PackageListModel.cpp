/*
 * Supplies the packages table's per-row texts from a stored package. roleNames gives the QML name
 * of each role, and roleData formats the duration and prices and builds each row's edit and delete
 * texts.
 */
#include "Features/AdminPackages/PackageListModel.h"

#include "Features/AdminPackages/PackageDraft.h"
#include "Shared/Formatting.h"

QHash<int, QByteArray> PackageListModel::roleNames() const {
    return {{PackageIdRole, "packageId"},           {LabelRole, "label"},
            {DurationTextRole, "durationText"},     {BasePriceTextRole, "basePriceText"},
            {ExtraPriceTextRole, "extraPriceText"}, {EditLabelRole, "editLabel"},
            {DeleteLabelRole, "deleteLabel"}};
}

QVariant PackageListModel::roleData(const SessionConfigRecord &row, int role) const {
    switch (role) {
    case PackageIdRole:
        return row.id;
    case LabelRole:
        return row.label;
    case DurationTextRole:
        return formatDuration(row.durationSeconds);
    case BasePriceTextRole:
        return formatRupiah(row.basePrice);
    case ExtraPriceTextRole:
        return formatRupiah(row.extraPhotoPrice);
    case EditLabelRole:
        return QStringLiteral("Edit ") + row.label;
    case DeleteLabelRole:
        return QStringLiteral("Delete ") + row.label;
    // Roles not listed above give an invalid QVariant.
    default:
        return {};
    }
}
