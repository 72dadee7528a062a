/*
 * Turns each FrameCardRow into the values a QML delegate reads by role name: roleNames maps the
 * Role enum to those names, and roleData answers one role of one row, building the caption and the
 * labels afresh on each call from the frame record, its slots and the category name the row
 * carries.
 */
#include "Features/AdminFrames/FrameCardListModel.h"

#include "Features/Common/FramePreview.h"

#include <QSizeF>

QHash<int, QByteArray> FrameCardListModel::roleNames() const {
    return {
        {FrameIdRole, "frameId"},       {NameRole, "name"},
        {CaptionRole, "caption"},       {FrameSizeRole, "frameSize"},
        {FrameSlotsRole, "frameSlots"}, {OverlayRole, "overlay"},
        {HasNoSlotsRole, "hasNoSlots"}, {IsCategoryArchivedRole, "isCategoryArchived"},
        {EditLabelRole, "editLabel"},   {DeleteLabelRole, "deleteLabel"},
    };
}

// Example: category "Weddings", three slots, a 1200 by 800 frame gives "Weddings · 3 slots ·
// 1200×800"; exactly one slot drops the plural "s", and zero slots reads "0 slots".
QString FrameCardListModel::caption(const FrameDetail &frame, const QString &categoryName) {
    const auto slots = static_cast<qint64>(frame.slots.size());
    const QString separator = QStringLiteral(" \u00B7 ");
    return categoryName + separator + QString::number(slots) + QStringLiteral(" slot") +
           (slots == 1 ? QString() : QStringLiteral("s")) + separator +
           QString::number(frame.record.width) + QChar(0x00D7) +
           QString::number(frame.record.height);
}

QVariant FrameCardListModel::roleData(const FrameCardRow &row, int role) const {
    const FrameRecord &record = row.frame.record;
    switch (role) {
    case FrameIdRole:
        return record.id;
    case NameRole:
        return record.name;
    case CaptionRole:
        return caption(row.frame, row.categoryName);
    case FrameSizeRole:
        return QSizeF(double(record.width), double(record.height));
    case FrameSlotsRole:
        return FramePreview::slotList(row.frame.slots);
    case OverlayRole:
        return row.overlay;
    case HasNoSlotsRole:
        return row.frame.slots.empty();
    case IsCategoryArchivedRole:
        return row.isCategoryArchived;
    case EditLabelRole:
        return QStringLiteral("Edit ") + record.name;
    case DeleteLabelRole:
        return QStringLiteral("Delete ") + record.name;
    // Any role not listed answers an invalid QVariant.
    default:
        return {};
    }
}
