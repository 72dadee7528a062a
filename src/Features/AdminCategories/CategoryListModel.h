#pragma once

#include "Features/AdminCategories/CategoryRow.h"
#include "Shared/KeyedListModel.h"

#include <QtQml/qqmlregistration.h>

// The categories table: one row per category, archived ones included, with its cells' texts
// and its buttons' symbols and labels.
class CategoryListModel : public KeyedListModel<CategoryRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The categories page's model owns it")

public:
    enum Role {
        CategoryIdRole = Qt::UserRole,
        NameRole,
        FrameCountRole,
        IsArchivedRole,
        StatusTextRole,
        StatusToneRole,
        ArchiveSymbolRole,
        RenameLabelRole,
        ArchiveLabelRole,
        DeleteLabelRole,
    };
    Q_ENUM(Role)

    using KeyedListModel::KeyedListModel;

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

protected:
    [[nodiscard]] QString keyOf(const CategoryRow &row) const override { return row.category.id; }
    [[nodiscard]] QVariant roleData(const CategoryRow &row, int role) const override;
};
