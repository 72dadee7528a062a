/*
 * Maps each placement row to the values its QML delegate reads by role name. The rows themselves
 * are kept by KeyedListModel, keyed by the placement's SlotRef. Any unknown role yields an empty
 * QVariant.
 */
#include "Features/FrameDesigner/PlacementListModel.h"

#include "Features/FrameDesigner/DesignerBindings.h"

QHash<int, QByteArray> PlacementListModel::roleNames() const {
    return {{RefRole, "ref"},
            {LabelRole, "label"},
            {SlotXRole, "slotX"},
            {SlotYRole, "slotY"},
            {SlotWidthRole, "slotWidth"},
            {SlotHeightRole, "slotHeight"},
            {SlotRotationRole, "slotRotation"},
            {IsCloneRole, "isClone"},
            {IsSelectedRole, "isSelected"},
            {TitleRole, "title"},
            {SummaryRole, "summary"},
            {MultiplyLabelRole, "multiplyLabel"},
            {SlotIdRole, "slotId"}};
}

QVariant PlacementListModel::roleData(const PlacementRow &row, int role) const {
    const SlotGeometry &g = row.placement.geometry;
    switch (role) {
    case RefRole:
        // The whole ref is wrapped as a value, so QML gets the slotRef type with its slot, clone
        // and flags.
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
    case TitleRole:
        // A clone's label already reads like '1 (3)', so only a plain slot gets the 'Slot '
        // prefix: label '2' gives 'Slot 2'.
        return row.placement.ref.isClone() ? row.placement.label
                                           : QStringLiteral("Slot ") + row.placement.label;
    case SummaryRole:
        // Width and height each go through the designer's percent text and are joined by a
        // multiplication sign, as in '30% × 30%'.
        return DesignerBindings::percentText(g.width) + QStringLiteral(" \u00D7 ") +
               DesignerBindings::percentText(g.height);
    case MultiplyLabelRole:
        return QStringLiteral("Multiply slot ") + row.placement.label;
    case SlotIdRole:
        return row.placement.ref.slotText();
    default:
        return {};
    }
}
