/*
 * Maps each package card's fields to the roles QML reads by name; roleData answers one role per
 * card and gives an empty QVariant for any role it does not know.
 */
#include "Features/Duration/PackageCardListModel.h"

QHash<int, QByteArray> PackageCardListModel::roleNames() const {
    return {{IdRole, "packageId"},
            {TitleRole, "title"},
            {DurationRole, "duration"},
            {PriceRole, "price"},
            {IsSelectedRole, "isSelected"}};
}

QVariant PackageCardListModel::roleData(const PackageCard &row, int role) const {
    switch (role) {
    case IdRole:
        return row.id;
    case TitleRole:
        return row.title;
    case DurationRole:
        return row.duration;
    case PriceRole:
        return row.price;
    case IsSelectedRole:
        return row.isSelected;
    default:
        return {};
    }
}
