/*
 * Exposes each chip's id, title and selected flag to QML under role names; any other role yields
 * an empty QVariant.
 */
#include "Features/FrameSelection/CategoryChipModel.h"

QHash<int, QByteArray> CategoryChipModel::roleNames() const {
    return {{CategoryIdRole, "categoryId"}, {TitleRole, "title"}, {IsSelectedRole, "isSelected"}};
}

QVariant CategoryChipModel::roleData(const CategoryChip &row, int role) const {
    switch (role) {
    case CategoryIdRole:
        return row.categoryId;
    case TitleRole:
        return row.title;
    case IsSelectedRole:
        return row.isSelected;
    default:
        return {};
    }
}
