/*
 * Builds a slot photo from a camera still. save() decodes the still with its orientation applied,
 * crops it with centerCrop() and converts it to sRGB. It then encodes the JPEG and writes it
 * through JpegFile, and decodes the written bytes again at reduced size for the thumbnail. Each
 * large image is dropped as soon as the next step no longer needs it, so at most one full-size
 * picture is held at a time.
 */
#include "Services/Camera/CapturedPhoto.h"

#include "Services/Media/JpegFile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>

#include <algorithm>
#include <cmath>

QRectF CapturedPhoto::centerCrop(const QRectF &rect, double aspect) {
    const double width = rect.width();
    const double height = rect.height();
    // Written as negations so an aspect that is not a number also leaves the rectangle alone.
    if (!(aspect > 0) || !(width > 0) || !(height > 0))
        return rect;
    QRectF crop;
    // When the rectangle is wider than the aspect, the full height is kept and the sides are
    // trimmed. For example, 4000×3000 at aspect 1 gives cropWidth 3000, spanning x from 500 to
    // 3500.
    if (aspect < width / height) {
        const double cropWidth = aspect * height;
        crop = QRectF(rect.center().x() - cropWidth / 2, rect.y(), cropWidth, height);
    } else {
        const double cropHeight = width / aspect;
        crop = QRectF(rect.x(), rect.center().y() - cropHeight / 2, width, cropHeight);
    }
    // Flooring the start and ceiling the end widen fractional edges to whole pixels, so rounding
    // never cuts into the wanted area.
    const double left = std::floor(crop.left());
    const double top = std::floor(crop.top());
    return QRectF(left, top, std::ceil(crop.right()) - left, std::ceil(crop.bottom()) - top);
}

tl::expected<QImage, CapturedPhoto::Failure> CapturedPhoto::save(const QByteArray &still,
                                                                 double aspect,
                                                                 const QString &filePath,
                                                                 double thumbnailSide) {
    QBuffer input;
    input.setData(still);
    QImageReader reader(&input);
    reader.setAutoTransform(true);
    QImage upright = reader.read();
    if (upright.isNull())
        return tl::unexpected(Failure::captureFailed);

    // Intersecting with the image keeps the widened crop inside the picture after toRect() rounds
    // it.
    const QRect crop =
        centerCrop(QRectF(upright.rect()), aspect).toRect().intersected(upright.rect());
    QImage photo = upright.copy(crop);
    upright = QImage();
    // Pixels are converted only when they carry a known, different colour space; an untagged image
    // is just labelled sRGB.
    if (photo.colorSpace().isValid() && photo.colorSpace() != QColorSpace::SRgb)
        photo.convertToColorSpace(QColorSpace::SRgb);
    photo.setColorSpace(QColorSpace::SRgb);

    const QByteArray jpeg = JpegFile::encode(photo, jpegQuality);
    if (jpeg.isEmpty())
        return tl::unexpected(Failure::captureFailed);
    const QSize photoSize = photo.size();
    photo = QImage();

    // A folder failure stays folderFailed; any other write failure becomes writeFailed.
    if (const auto written = JpegFile::write(jpeg, filePath); !written)
        return tl::unexpected(written.error() == JpegFile::WriteFailure::folderFailed
                                  ? Failure::folderFailed
                                  : Failure::writeFailed);

    // The thumbnail comes from the stored bytes, so a file that would not decode is noticed
    // here. The decoder reduces while it decodes, which is cheaper than a full-size decode.
    const double longer = std::max(photoSize.width(), photoSize.height());
    // For example, a 3000×2000 photo with thumbnailSide 300 gives scale 0.1 and a 300×200 decode.
    // A scale of 1 or more, or not above 0, leaves the decode at full size.
    const double scale = std::min(longer > 1 ? thumbnailSide / longer : thumbnailSide, 1.0);
    QBuffer stored;
    stored.setData(jpeg);
    QImageReader thumbnailReader(&stored, "jpeg");
    if (scale > 0 && scale < 1) {
        const QSize side(std::max(1, int(std::lround(photoSize.width() * scale))),
                         std::max(1, int(std::lround(photoSize.height() * scale))));
        thumbnailReader.setScaledSize(side);
    }
    const QImage thumbnail = thumbnailReader.read();
    if (thumbnail.isNull())
        return tl::unexpected(Failure::captureFailed);
    return thumbnail;
}
