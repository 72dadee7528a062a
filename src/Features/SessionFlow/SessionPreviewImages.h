#pragma once

#include "Shared/PhotoFilter.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QMap>
#include <QString>

#include <optional>
#include <vector>

class QThreadPool;

// Small copies of a session's slot photos and of its frame's overlay, for the review and
// result screens, and the filtered variants the review screen shows for each filter. Files
// are decoded straight to the small size, away from the GUI thread; nothing is enlarged.
struct SessionPreviewImages {
    // Filter id → 0-based slot index → that slot's preview with the filter applied.
    using FilteredPreviews = QMap<QString, QMap<int, QImage>>;

    static constexpr int photoSide = 360;   // longest side of a slot photo
    static constexpr int overlaySide = 800; // longest side of the overlay, drawn over the frame

    std::optional<QImage> overlay; // none without an overlay file or when it cannot be read
    QMap<int, QImage> photos;      // by 0-based slot index; unreadable files are left out

    // Never fails: whatever cannot be read is left out. The work runs on `pool` when given
    // (it must outlive the call), else on the global pool.
    [[nodiscard]] static QCoro::Task<SessionPreviewImages> load(std::optional<QString> overlayPath,
                                                                QMap<int, QString> photoPaths,
                                                                QThreadPool *pool = nullptr);

    // Every filter applied to every photo, unmirrored (screens mirror when they draw). A filter
    // listed twice gives one entry. Never fails. The work runs on `pool` as for load().
    [[nodiscard]] QCoro::Task<FilteredPreviews> filteredByFilter(std::vector<PhotoFilter> filters,
                                                                 QThreadPool *pool = nullptr) const;

    friend bool operator==(const SessionPreviewImages &, const SessionPreviewImages &) = default;
};
