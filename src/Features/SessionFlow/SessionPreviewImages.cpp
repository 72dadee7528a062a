#include "Features/SessionFlow/SessionPreviewImages.h"

#include <QCoro/QCoroFuture>
#include <QImageReader>
#include <QRgb>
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

// Small previews are made by this thread alone: Qt splits its smooth scaling and format
// conversions of a large image over the global thread pool and waits for them, and the
// session's render keeps that pool busy. So a large image is brought down here, with plain
// loops, before Qt touches it.

// The image as premultiplied 32-bit pixels; the common decoder outputs without Qt's help.
QImage premultiplied(QImage image) {
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return image;
    case QImage::Format_ARGB32: {
        QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < image.height(); ++y) {
            const auto *from = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            auto *to = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                to[x] = qPremultiply(from[x]);
        }
        return out;
    }
    default:
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
}

// The image at `size`, no larger than itself: each pixel the mean of the source pixels its
// area covers (a box filter), in plain loops.
QImage reducedHere(QImage image, QSize size) {
    image = premultiplied(std::move(image));
    const int sourceWidth = image.width();
    const int sourceHeight = image.height();
    QImage out(size, image.format());
    for (int y = 0; y < size.height(); ++y) {
        const int y0 = int(qint64(y) * sourceHeight / size.height());
        const int y1 = std::max(y0 + 1, int(qint64(y + 1) * sourceHeight / size.height()));
        auto *to = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int x0 = int(qint64(x) * sourceWidth / size.width());
            const int x1 = std::max(x0 + 1, int(qint64(x + 1) * sourceWidth / size.width()));
            quint64 sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(sy));
                for (int sx = x0; sx < x1; ++sx) {
                    const QRgb v = row[sx];
                    sum[0] += (v >> 24) & 0xff;
                    sum[1] += (v >> 16) & 0xff;
                    sum[2] += (v >> 8) & 0xff;
                    sum[3] += v & 0xff;
                }
            }
            const quint64 count = quint64(x1 - x0) * quint64(y1 - y0);
            const auto mean = [count](quint64 total) { return uint((total + count / 2) / count); };
            to[x] =
                (mean(sum[0]) << 24) | (mean(sum[1]) << 16) | (mean(sum[2]) << 8) | mean(sum[3]);
        }
    }
    return out;
}

// The image file reduced to `side` on its longer side; none when it cannot be read. Decoded
// whole: the decoders' own reduction scales through the global pool as well.
std::optional<QImage> thumbnail(const QString &path, int side) {
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    const QSize fitting = reducedSize(image.size(), side);
    if (fitting != image.size())
        image = reducedHere(std::move(image), fitting);
    return image;
}

} // namespace

QCoro::Task<SessionPreviewImages> SessionPreviewImages::load(std::optional<QString> overlayPath,
                                                             QMap<int, QString> photoPaths,
                                                             QThreadPool *pool) {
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
    auto loading =
        pool ? QtConcurrent::run(pool, std::move(work)) : QtConcurrent::run(std::move(work));
    co_return co_await loading;
}

QCoro::Task<SessionPreviewImages::FilteredPreviews>
SessionPreviewImages::filteredByFilter(std::vector<PhotoFilter> filters, QThreadPool *pool) const {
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
    auto filtering =
        pool ? QtConcurrent::run(pool, std::move(work)) : QtConcurrent::run(std::move(work));
    co_return co_await filtering;
}
