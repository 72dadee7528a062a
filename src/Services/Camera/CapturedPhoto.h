#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>

#include <tl/expected.hpp>

// Turns a camera still into the photo of one slot: the largest centred part of the upright
// picture with the slot's proportions, stored once as the slot's JPEG, so everything that
// later shows or renders the slot reads the same crop. Keeps no state; any thread may call.
class CapturedPhoto {
public:
    enum class Failure {
        captureFailed, // the still does not decode, or no JPEG came out (or back in)
        folderFailed,  // the folder for the file could not be created
        writeFailed,   // the file could not be written; an old file stays as it was
    };

    // Quality of every photo the booth stores, on Qt's 0 to 100 scale.
    static constexpr int jpegQuality = 92;

    CapturedPhoto() = delete;

    // The largest rectangle of `aspect` (width / height) centred in `rect`, widened to whole
    // numbers. A rectangle without area, or an aspect that is not above 0, comes back as is.
    [[nodiscard]] static QRectF centerCrop(const QRectF &rect, double aspect);

    // Decodes the still with its orientation tag applied, crops it to `aspect`, stores it as
    // an sRGB JPEG at `filePath` (atomically: complete or not there, replacing an old file)
    // and answers a copy whose longer side is at most `thumbnailSide`, never enlarged.
    // Blocking: run it off the GUI thread.
    [[nodiscard]] static tl::expected<QImage, Failure>
    save(const QByteArray &still, double aspect, const QString &filePath, double thumbnailSide);
};
