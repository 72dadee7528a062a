#pragma once

#include "Repositories/FrameSlotLayout.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <vector>

class QPainter;

// How a frame's photo placements land on a canvas, and how a photo fills one. The on-screen
// preview and the rendered composite (and every frame of the live-photo video) draw through
// these same functions, so the screen and the files cannot disagree on a slot's rectangle,
// its rotation about its centre, the aspect fill, the clones or the mirroring.
class FrameGeometry {
public:
    FrameGeometry() = delete;

    // One drawing of a slot's photo: the slot itself or one of its clones.
    struct Placement {
        int slotIndex = 0; // 0-based index of the slot in the frame's list
        bool isClone = false;
        SlotGeometry geometry;

        friend bool operator==(const Placement &, const Placement &) = default;
    };

    // Back to front: slot 0, then its clones in order, then slot 1 and its clones, and so on.
    [[nodiscard]] static std::vector<Placement>
    placements(const std::vector<FrameSlotLayout> &slots);

    // The canvas a frame of `frameSize` takes inside `space`: the frame's proportions (its
    // width over the larger of its height and 1), as large as fits, centred. Empty when the
    // frame has no area.
    [[nodiscard]] static QRectF fittedCanvas(const QSizeF &frameSize, const QRectF &space);

    // The placement's unrotated rectangle in the units of `canvas`.
    [[nodiscard]] static QRectF placementRect(const SlotGeometry &geometry, const QSizeF &canvas);

    // Whether a placement has anything to draw into: finite numbers and a non-zero width and
    // height.
    [[nodiscard]] static bool isDrawable(const SlotGeometry &geometry, const QSizeF &canvas);

    // Moves the painter's origin to the placement's centre and turns it by the placement's
    // rotation (positive clockwise, y pointing down). Returns the placement's box centred on
    // the new origin. The caller saves and restores the painter around it.
    static QRectF enterPlacement(QPainter &painter, const SlotGeometry &geometry,
                                 const QSizeF &canvas);

    // The part of an image of `imageSize` that fills `box` when scaled by
    // max(box width / image width, box height / image height), centred: an aspect fill with
    // the overflow cut equally from both sides. In image pixels.
    [[nodiscard]] static QRectF aspectFillSource(const QSizeF &imageSize, const QSizeF &box);

    // Draws `image` into the placement as an aspect fill, turned with the placement and cut
    // off at its rotated edges, flipped left to right within the box when `mirrored`. The
    // painter's current transform maps canvas units to the device.
    static void drawPhoto(QPainter &painter, const SlotGeometry &geometry, const QSizeF &canvas,
                          const QImage &image, bool mirrored);

    // Stretches the overlay over the whole canvas, whatever its own proportions.
    static void drawOverlay(QPainter &painter, const QSizeF &canvas, const QImage &overlay);

    // The largest size, in device pixels, at which any placement of the slot shows a photo of
    // `imageSize` when the frame is drawn at `pixelSize`; never larger than the image.
    [[nodiscard]] static QSize neededPhotoSize(const QSize &imageSize, int slotIndex,
                                               const std::vector<FrameSlotLayout> &slots,
                                               const QSizeF &frameSize, const QSize &pixelSize);

    // The image reduced with area averaging to `size` when it is larger than that, so a
    // later draw at about one-to-one samples it cleanly; otherwise the image itself.
    [[nodiscard]] static QImage reducedTo(const QImage &image, const QSize &size);
};
