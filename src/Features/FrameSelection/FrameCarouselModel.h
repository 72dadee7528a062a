#pragma once

#include "Repositories/FrameDetail.h"
#include "Shared/KeyedListModel.h"

#include <QImage>
#include <QtQml/qqmlregistration.h>

// One frame on offer as the carousel draws it: the frame with its slots and the small
// overlay preview (null until decoded, or when there is none).
struct FrameCarouselItem {
    FrameDetail frame;
    QImage overlay;

    // Images count as the same when they share their data.
    friend bool operator==(const FrameCarouselItem &a, const FrameCarouselItem &b) {
        return a.frame == b.frame && a.overlay.cacheKey() == b.overlay.cacheKey();
    }
};

// The frames the carousel shows, in order, keyed by frame id. Each row is what one item
// needs: the frame's pixel size and its slots in FramePreview's form, the overlay preview,
// and the text a screen reader says.
class FrameCarouselModel : public KeyedListModel<FrameCarouselItem> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the frame selection")

public:
    enum Role {
        FrameIdRole = Qt::UserRole,
        NameRole,
        FrameSizeRole,
        FrameSlotsRole,
        OverlayRole,
        HasOverlayRole,
        SlotCountRole,
        AccessibleLabelRole,
    };
    Q_ENUM(Role)

    using KeyedListModel::KeyedListModel;

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The frame's name, a comma, its slot count (clones not counted) and " foto".
    [[nodiscard]] static QString accessibleLabel(const FrameDetail &frame);

protected:
    [[nodiscard]] QString keyOf(const FrameCarouselItem &row) const override {
        return row.frame.record.id;
    }
    [[nodiscard]] QVariant roleData(const FrameCarouselItem &row, int role) const override;
};
