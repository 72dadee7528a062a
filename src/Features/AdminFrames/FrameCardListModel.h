#pragma once

#include "Repositories/FrameDetail.h"
#include "Shared/KeyedListModel.h"

#include <QImage>
#include <QtQml/qqmlregistration.h>

// One card of the frames grid: the frame, its category as the page names it, and the
// overlay decoded at the last load (null when there is none or it could not be read).
struct FrameCardRow {
    FrameDetail frame;
    QString categoryName;
    bool isCategoryArchived = false;
    QImage overlay;

    // Images count as the same when they share their data.
    friend bool operator==(const FrameCardRow &a, const FrameCardRow &b) {
        return a.frame == b.frame && a.categoryName == b.categoryName &&
               a.isCategoryArchived == b.isCategoryArchived &&
               a.overlay.cacheKey() == b.overlay.cacheKey();
    }
};

// The visible frames in grid order, keyed by frame id, each with what its card draws and
// says.
class FrameCardListModel : public KeyedListModel<FrameCardRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the frames page")

public:
    enum Role {
        FrameIdRole = Qt::UserRole,
        NameRole,
        CaptionRole,
        FrameSizeRole,
        FrameSlotsRole,
        OverlayRole,
        HasNoSlotsRole,
        IsCategoryArchivedRole,
        EditLabelRole,
        DeleteLabelRole,
    };
    Q_ENUM(Role)

    using KeyedListModel::KeyedListModel;

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // "<category> · <n> slot(s) · <width>×<height>"; clones are not counted.
    [[nodiscard]] static QString caption(const FrameDetail &frame, const QString &categoryName);

protected:
    [[nodiscard]] QString keyOf(const FrameCardRow &row) const override {
        return row.frame.record.id;
    }
    [[nodiscard]] QVariant roleData(const FrameCardRow &row, int role) const override;
};
