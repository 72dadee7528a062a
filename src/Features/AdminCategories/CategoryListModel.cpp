/*
 * Supplies the categories table's values to QML. roleNames gives each role the name that delegates
 * bind to, and roleData computes each cell from one CategoryRow when asked. The status text, tone,
 * archive symbol and button labels all follow from isArchived and the name, so none of them is
 * stored in the row.
 */
#include "Features/AdminCategories/CategoryListModel.h"

#include "DesignSystem/Components/PixelAlertLook.h"

QHash<int, QByteArray> CategoryListModel::roleNames() const {
    return {{CategoryIdRole, "categoryId"},       {NameRole, "name"},
            {FrameCountRole, "frameCount"},       {IsArchivedRole, "isArchived"},
            {StatusTextRole, "statusText"},       {StatusToneRole, "statusTone"},
            {ArchiveSymbolRole, "archiveSymbol"}, {RenameLabelRole, "renameLabel"},
            {ArchiveLabelRole, "archiveLabel"},   {DeleteLabelRole, "deleteLabel"}};
}

// For example, an archived row named Props gives statusText "Archived", tone Neutral, symbol
// "tray.and.arrow.up" and archiveLabel "Restore Props". An active row gives "Active", Success and
// "Archive Props". Unknown roles return an invalid QVariant.
QVariant CategoryListModel::roleData(const CategoryRow &row, int role) const {
    const QString &name = row.category.name;
    const bool archived = row.isArchived();
    switch (role) {
    case CategoryIdRole:
        return row.category.id;
    case NameRole:
        return name;
    case FrameCountRole:
        return row.frameCount;
    case IsArchivedRole:
        return archived;
    case StatusTextRole:
        return archived ? QStringLiteral("Archived") : QStringLiteral("Active");
    case StatusToneRole:
        return QVariant::fromValue(archived ? KilapoTone::Neutral : KilapoTone::Success);
    case ArchiveSymbolRole:
        return archived ? QStringLiteral("tray.and.arrow.up") : QStringLiteral("archivebox");
    case RenameLabelRole:
        return QStringLiteral("Rename ") + name;
    case ArchiveLabelRole:
        return (archived ? QStringLiteral("Restore ") : QStringLiteral("Archive ")) + name;
    case DeleteLabelRole:
        return QStringLiteral("Delete ") + name;
    default:
        return {};
    }
}
