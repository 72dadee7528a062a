#include "Features/FrameDesigner/PlacementListModel.h"

QHash<int, QByteArray> PlacementListModel::roleNames() const {
    return {{RefRole, "ref"},
            {LabelRole, "label"},
            {SlotXRole, "slotX"},
            {SlotYRole, "slotY"},
            {SlotWidthRole, "slotWidth"},
            {SlotHeightRole, "slotHeight"},
            {SlotRotationRole, "slotRotation"},
            {IsCloneRole, "isClone"},
            {IsSelectedRole, "isSelected"}};
}

QVariant PlacementListModel::roleData(const PlacementRow &row, int role) const {
    const SlotGeometry &g = row.placement.geometry;
    switch (role) {
    case RefRole:
        return QVariant::fromValue(row.placement.ref);
    case LabelRole:
        return row.placement.label;
    case SlotXRole:
        return g.x;
    case SlotYRole:
        return g.y;
    case SlotWidthRole:
        return g.width;
    case SlotHeightRole:
        return g.height;
    case SlotRotationRole:
        return g.rotation;
    case IsCloneRole:
        return row.placement.ref.isClone();
    case IsSelectedRole:
        return row.isSelected;
    default:
        return {};
    }
}
