#pragma once

#include "Features/FrameDesigner/SlotPlacement.h"
#include "Shared/KeyedListModel.h"

#include <QtQml/qqmlregistration.h>

// Every placement of the frame being designed, in print order, as the canvas draws them:
// a geometry change is one changed row, so the slot being dragged keeps its delegate.
struct PlacementRow {
    SlotPlacement placement;
    bool isSelected = false;

    friend bool operator==(const PlacementRow &, const PlacementRow &) = default;
};

class PlacementListModel : public KeyedListModel<PlacementRow, SlotRef> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The frame designer's model owns it")

public:
    enum Role {
        RefRole = Qt::UserRole,
        LabelRole,
        SlotXRole,
        SlotYRole,
        SlotWidthRole,
        SlotHeightRole,
        SlotRotationRole,
        IsCloneRole,
        IsSelectedRole,
        // The side panel's row: "Slot 2" or "2 (3)", "30% × 30%", "Multiply slot 2".
        TitleRole,
        SummaryRole,
        MultiplyLabelRole,
        SlotIdRole,
    };
    Q_ENUM(Role)

    using KeyedListModel::KeyedListModel;

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

protected:
    [[nodiscard]] SlotRef keyOf(const PlacementRow &row) const override {
        return row.placement.ref;
    }
    [[nodiscard]] QVariant roleData(const PlacementRow &row, int role) const override;
};
