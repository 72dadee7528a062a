#include "Features/SessionFlow/SessionPreviewImages.h"

#include <QCoro/QCoroFuture>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// The size that fits `size` within `side` on its longer side, keeping its proportions;
// the size itself when it already fits.
QSize reducedSize(QSize size, int side) {
    const int longest = std::max(size.width(), size.height());
    if (longest <= side)
        return size;
    const double scale = double(side) / longest;
    return {std::max(1, qRound(size.width() * scale)), std::max(1, qRound(size.height() * scale))};
}

// The image file reduced to `side` on its longer side, decoded at that size when the format
// tells its size up front; none when it cannot be read.
std::optional<QImage> thumbnail(const QString &path, int side) {
    QImageReader reader(path);
    const QSize stored = reader.size();
    if (stored.isValid())
        reader.setScaledSize(reducedSize(stored, side));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    const QSize fitting = reducedSize(image.size(), side);
    if (fitting != image.size())
        image = image.scaled(fitting, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

QCoro::Task<SessionPreviewImages> SessionPreviewImages::load(std::optional<QString> overlayPath,
                                                             QMap<int, QString> photoPaths) {
    auto work = [overlayPath = std::move(overlayPath), photoPaths = std::move(photoPaths)] {
        SessionPreviewImages preview;
        for (auto it = photoPaths.cbegin(); it != photoPaths.cend(); ++it) {
            if (auto photo = thumbnail(it.value(), photoSide))
                preview.photos.insert(it.key(), std::move(*photo));
        }
        if (overlayPath)
            preview.overlay = thumbnail(*overlayPath, overlaySide);
        return preview;
    };
    auto loading = QtConcurrent::run(std::move(work));
    co_return co_await loading;
}

QCoro::Task<SessionPreviewImages::FilteredPreviews>
SessionPreviewImages::filteredByFilter(std::vector<PhotoFilter> filters) const {
    // Copies of the small photos: the work must not reach back into this record.
    auto work = [photos = this->photos, filters = std::move(filters)] {
        FilteredPreviews previews;
        for (const PhotoFilter &filter : filters) {
            if (previews.contains(filter.id))
                continue;
            QMap<int, QImage> filtered;
            for (auto it = photos.cbegin(); it != photos.cend(); ++it) {
                QImage image = filter.apply(it.value(), false, PhotoFilter::Threads::one);
                if (!image.isNull())
                    filtered.insert(it.key(), std::move(image));
            }
            previews.insert(filter.id, filtered);
        }
        return previews;
    };
    auto filtering = QtConcurrent::run(std::move(work));
    co_return co_await filtering;
}
