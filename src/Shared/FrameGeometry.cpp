/*
 * Static helpers that map a frame's slots onto a canvas and paint photos and overlays into it.
 * drawPhoto runs through isDrawable, then enterPlacement for the centre and rotation, then
 * aspectFillSource for the part of the image to show. neededPhotoSize measures placements with the
 * same placementRect and isDrawable, so a photo reduced with its result matches the size it is
 * drawn at. Each drawing function saves and restores the painter, so the caller's transform and
 * hints are left as they were.
 */
#include "Shared/FrameGeometry.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

std::vector<FrameGeometry::Placement>
FrameGeometry::placements(const std::vector<FrameSlotLayout> &slots) {
    // One entry per slot plus one per clone; later entries paint over earlier ones, and every
    // clone keeps its slot's index.
    std::vector<Placement> result;
    for (size_t i = 0; i < slots.size(); ++i) {
        const int index = static_cast<int>(i);
        result.push_back({index, false, slots[i].geometry});
        for (const FrameSlotLayout::Clone &clone : slots[i].clones)
            result.push_back({index, true, clone.geometry});
    }
    return result;
}

QRectF FrameGeometry::fittedCanvas(const QSizeF &frameSize, const QRectF &space) {
    const double frameWidth = frameSize.width();
    const double frameHeight = frameSize.height();
    // The negated comparisons also reject NaN sizes.
    if (!(frameWidth > 0) || !(frameHeight > 0) || space.isEmpty())
        return {};
    // The box of the frame's proportions that fits the space, then the frame scaled into it.
    const double aspect = frameWidth / std::max(frameHeight, 1.0);
    QSizeF box(space.width(), space.width() / aspect);
    if (box.height() > space.height())
        box = QSizeF(space.height() * aspect, space.height());
    // Taking the smaller ratio keeps the canvas inside the box even when a height under 1 made the
    // aspect differ from the frame's true proportions.
    const double scale = std::min(box.height() / frameHeight, box.width() / frameWidth);
    const QSizeF canvas(frameWidth * scale, frameHeight * scale);
    return QRectF(space.center().x() - canvas.width() / 2, space.center().y() - canvas.height() / 2,
                  canvas.width(), canvas.height());
}

QRectF FrameGeometry::placementRect(const SlotGeometry &geometry, const QSizeF &canvas) {
    return geometry.rect(canvas);
}

bool FrameGeometry::isDrawable(const SlotGeometry &geometry, const QSizeF &canvas) {
    // Checks the geometry's own numbers before any rectangle is computed from them.
    if (!geometry.isFinite())
        return false;
    const QRectF rect = placementRect(geometry, canvas);
    // A negative width or height still counts as drawable; only zero or non-finite sizes are
    // refused.
    return std::isfinite(rect.width()) && std::isfinite(rect.height()) && rect.width() != 0 &&
           rect.height() != 0;
}

QRectF FrameGeometry::enterPlacement(QPainter &painter, const SlotGeometry &geometry,
                                     const QSizeF &canvas) {
    const QRectF rect = placementRect(geometry, canvas);
    // Translating before rotating turns the placement about its own centre rather than the canvas
    // origin.
    painter.translate(rect.center());
    painter.rotate(geometry.rotation);
    // The absolute values give a positive box even for a rectangle with negative size.
    const double width = std::abs(rect.width());
    const double height = std::abs(rect.height());
    return QRectF(-width / 2, -height / 2, width, height);
}

QRectF FrameGeometry::aspectFillSource(const QSizeF &imageSize, const QSizeF &box) {
    const double imageWidth = imageSize.width();
    const double imageHeight = imageSize.height();
    // Any non-positive or NaN size falls back to the whole image as the source.
    if (!(imageWidth > 0) || !(imageHeight > 0) || !(box.width() > 0) || !(box.height() > 0))
        return QRectF(QPointF(0, 0), imageSize);
    // Example: a 4000×3000 image in a 300×300 box scales by max(0.075, 0.1) = 0.1, so the source
    // is 3000×3000 starting at x 500, y 0.
    const double scale = std::max(box.width() / imageWidth, box.height() / imageHeight);
    const double width = box.width() / scale;
    const double height = box.height() / scale;
    return QRectF((imageWidth - width) / 2, (imageHeight - height) / 2, width, height);
}

void FrameGeometry::drawPhoto(QPainter &painter, const SlotGeometry &geometry, const QSizeF &canvas,
                              const QImage &image, bool mirrored) {
    // Returns before save(), so the painter is untouched when there is nothing to draw.
    if (image.isNull() || !isDrawable(geometry, canvas))
        return;
    // Save and restore keep the translate, rotate, flip and render hints from reaching the caller.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = enterPlacement(painter, geometry, canvas);
    if (mirrored)
        painter.scale(-1, 1); // the box is centred on the origin, so it stays in place
    // Drawing only the part of the image that the fill keeps needs no clip: the rotated box
    // is exactly the area painted.
    painter.drawImage(box, image, aspectFillSource(QSizeF(image.size()), box.size()));
    painter.restore();
}

void FrameGeometry::drawOverlay(QPainter &painter, const QSizeF &canvas, const QImage &overlay) {
    if (overlay.isNull() || canvas.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The overlay's target starts at the canvas origin, so it lines up with the placements drawn
    // in the same canvas units.
    painter.drawImage(QRectF(QPointF(0, 0), canvas), overlay);
    painter.restore();
}

QSize FrameGeometry::neededPhotoSize(const QSize &imageSize, int slotIndex,
                                     const std::vector<FrameSlotLayout> &slots,
                                     const QSizeF &frameSize, const QSize &pixelSize) {
    // An index outside the slots, an empty image or a frame without area gives an empty size,
    // meaning no reduction is known.
    if (slotIndex < 0 || size_t(slotIndex) >= slots.size() || imageSize.isEmpty() ||
        !(frameSize.width() > 0) || !(frameSize.height() > 0))
        return {};
    const QSizeF pixels(pixelSize);
    double scale = 0;
    // Keeps the largest ratio of placement size to image size over the slot and all its clones;
    // undrawable placements are skipped.
    const auto consider = [&](const SlotGeometry &geometry) {
        if (!isDrawable(geometry, pixels))
            return;
        const QRectF rect = placementRect(geometry, pixels);
        // Example: a 4000×3000 photo in an 800×500 pixel placement gives max(0.2, 0.167) = 0.2, so
        // the photo is needed at 800×600.
        scale = std::max({scale, std::abs(rect.width()) / imageSize.width(),
                          std::abs(rect.height()) / imageSize.height()});
    };
    consider(slots[slotIndex].geometry);
    for (const FrameSlotLayout::Clone &clone : slots[slotIndex].clones)
        consider(clone.geometry);
    // No drawable placement leaves the scale at zero, so no size is returned.
    if (scale <= 0)
        return {};
    // Capped at 1, so a photo shown larger than it is is never asked to grow.
    scale = std::min(scale, 1.0);
    // Rounding up avoids going a pixel under the drawn size; the clamp keeps each side between 1
    // and the image's own.
    return QSize(std::clamp(int(std::ceil(imageSize.width() * scale)), 1, imageSize.width()),
                 std::clamp(int(std::ceil(imageSize.height() * scale)), 1, imageSize.height()));
}

QImage FrameGeometry::reducedTo(const QImage &image, const QSize &size) {
    // An empty size or an image already within it comes back as it is, so nothing is ever
    // enlarged.
    if (size.isEmpty() || (image.width() <= size.width() && image.height() <= size.height()))
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
