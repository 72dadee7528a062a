#pragma once

#include "Shared/KeyedListModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

// One chip of the category row: "Semua" (empty id, every category) or one category.
struct CategoryChip {
    QString categoryId; // empty for "Semua"
    QString title;
    bool isSelected = false;

    friend bool operator==(const CategoryChip &, const CategoryChip &) = default;
};

// The chips of the category row in order, "Semua" first.
class CategoryChipModel : public KeyedListModel<CategoryChip> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the frame selection")

public:
    enum Role { CategoryIdRole = Qt::UserRole, TitleRole, IsSelectedRole };
    Q_ENUM(Role)

    using KeyedListModel::KeyedListModel;

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

protected:
    [[nodiscard]] QString keyOf(const CategoryChip &row) const override { return row.categoryId; }
    [[nodiscard]] QVariant roleData(const CategoryChip &row, int role) const override;
};
