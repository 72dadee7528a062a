/*
 * Gives each carousel row's values to QML by role name, turning the stored frame into what a
 * delegate draws: its pixel size as a QSizeF, its slots in FramePreview's list form, the overlay
 * preview and a spoken label.
 */
#include "Features/FrameSelection/FrameCarouselModel.h"

#include "Features/Common/FramePreview.h"

#include <QSizeF>

QHash<int, QByteArray> FrameCarouselModel::roleNames() const {
    return {
        {FrameIdRole, "frameId"},     {NameRole, "name"},
        {FrameSizeRole, "frameSize"}, {FrameSlotsRole, "frameSlots"},
        {OverlayRole, "overlay"},     {HasOverlayRole, "hasOverlay"},
        {SlotCountRole, "slotCount"}, {AccessibleLabelRole, "accessibleLabel"},
    };
}

QString FrameCarouselModel::accessibleLabel(const FrameDetail &frame) {
    // A frame named 'Retro' with 4 slots reads 'Retro, 4 foto'.
    return QStringLiteral("%1, %2 foto").arg(frame.record.name).arg(frame.slots.size());
}

QVariant FrameCarouselModel::roleData(const FrameCarouselItem &row, int role) const {
    switch (role) {
    case FrameIdRole:
        return row.frame.record.id;
    case NameRole:
        return row.frame.record.name;
    case FrameSizeRole:
        return QSizeF(row.frame.record.pixelSize());
    case FrameSlotsRole:
        return FramePreview::slotList(row.frame.slots);
    case OverlayRole:
        return row.overlay;
    case HasOverlayRole:
        // A null image means no preview has been decoded, or there is none, so a delegate can test
        // this flag instead of the image.
        return !row.overlay.isNull();
    case SlotCountRole:
        return static_cast<int>(row.frame.slots.size());
    case AccessibleLabelRole:
        return accessibleLabel(row.frame);
    default:
        return {};
    }
}
