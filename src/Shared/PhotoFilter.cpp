/*
 * Holds the fixed list of named filters, each with an optional colour matrix. apply either only
 * mirrors the image or passes it to applyMatrix, which picks a pixel layout with planFor, converts
 * when needed, builds one ColorMatrixKernel and runs it over row bands, possibly on several
 * threads. An image held by no one else is filtered in its own buffer; a shared one is written
 * into a new image carrying the source's colour space, pixel ratio and resolution.
 */
#include "Shared/PhotoFilter.h"

#include "Shared/ColorMatrixKernel.h"

#include <QColorSpace>
#include <QHash>
#include <QSysInfo>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cstring>

namespace {

using Layout = ColorMatrixKernel::Layout;

// Below this many pixels the hand-over to other threads costs more than it saves.
constexpr qsizetype parallelThreshold = 512 * 512;

struct Plan {
    QImage::Format source;       // the format the pixels are read in
    Layout layout;               // their byte order
    QImage::Format opaqueTarget; // the result's format when alpha stays as it was
    QImage::Format alphaTarget;  // and when the matrix may change alpha
};

// Works in the image's own 32-bit layout where it can, so a decoded JPEG (RGB32) or a
// drawn frame needs no conversion pass; premultiplied pixels are un-premultiplied first.
Plan planFor(const QImage &image) {
    // On little-endian machines the 32-bit ARGB formats lie in memory as blue, green, red, alpha,
    // which is why they use the bgra layout.
    constexpr bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    const QImage::Format format = image.format();
    if (format == QImage::Format_RGBX8888)
        return {format, Layout::rgba, QImage::Format_RGBX8888, QImage::Format_RGBA8888};
    // Premultiplied RGBA is read as plain RGBA8888, so the conversion before filtering
    // un-premultiplies it for the kernel.
    if (format == QImage::Format_RGBA8888 || format == QImage::Format_RGBA8888_Premultiplied)
        return {QImage::Format_RGBA8888, Layout::rgba, QImage::Format_RGBA8888,
                QImage::Format_RGBA8888};
    // On big-endian machines the 32-bit ARGB words lie as alpha first, matching neither layout, so
    // the byte-ordered RGBA formats are used instead.
    if (!littleEndian) {
        if (image.hasAlphaChannel())
            return {QImage::Format_RGBA8888, Layout::rgba, QImage::Format_RGBA8888,
                    QImage::Format_RGBA8888};
        return {QImage::Format_RGBX8888, Layout::rgba, QImage::Format_RGBX8888,
                QImage::Format_RGBA8888};
    }
    // An opaque image stays RGB32; it only becomes ARGB32 when the matrix may change alpha.
    if (!image.hasAlphaChannel())
        return {QImage::Format_RGB32, Layout::bgra, QImage::Format_RGB32, QImage::Format_ARGB32};
    // Any other format with alpha, premultiplied ARGB32 among them, is converted to plain ARGB32.
    return {QImage::Format_ARGB32, Layout::bgra, QImage::Format_ARGB32, QImage::Format_ARGB32};
}

struct Band {
    int first;
    int end;
};

// Splits the rows into a few bands per core, so a core slowed by other work does not hold
// up the rest, and runs `work` on each band.
template <typename Work>
void forEachBand(int height, qsizetype pixels, PhotoFilter::Threads threads, const Work &work) {
    const int cores = QThread::idealThreadCount();
    // One band on the calling thread when one thread is asked for, when there is one core, or
    // below 512×512 pixels.
    if (threads == PhotoFilter::Threads::one || cores < 2 || pixels < parallelThreshold) {
        work(Band{0, height});
        return;
    }
    // Example: 8 cores and 3000 rows give 32 bands; band 0 is rows 0 to 92 and band 1 rows 93 to
    // 186. Capping at the height keeps every band non-empty, and the 64-bit product cannot
    // overflow.
    const int count = std::min(height, cores * 4);
    std::vector<Band> bands;
    bands.reserve(count);
    for (int i = 0; i < count; ++i)
        bands.push_back({int(qint64(height) * i / count), int(qint64(height) * (i + 1) / count)});
    // Waits until every band is done; bands write disjoint rows and the kernel is only read, so
    // they can run together.
    QtConcurrent::blockingMap(bands, work);
}

QImage applyMatrix(const ColorMatrix &matrix, QImage image, bool mirrored,
                   PhotoFilter::Threads threads) {
    const Plan plan = planFor(image);
    if (image.format() != plan.source)
        image.convertTo(plan.source);
    // If the conversion did not give the planned format, or the image is null, the matrix is not
    // applied.
    if (image.format() != plan.source || image.isNull())
        return image.mirrored(true, false);
    const ColorMatrixKernel kernel(matrix, plan.layout);
    // A matrix that keeps alpha keeps an opaque format; one that may change it needs a format that
    // stores alpha, such as ARGB32 for RGB32.
    const QImage::Format targetFormat = kernel.keepsAlpha() ? plan.opaqueTarget : plan.alphaTarget;
    const int width = image.width();
    const int height = image.height();

    // An image nobody else holds (a photo just decoded or converted) is filtered where it
    // lies: no new buffer, no page faults for one.
    if (image.isDetached()) {
        // The image is detached, so bits() gives its own buffer without a copy.
        uchar *bits = image.bits();
        const qsizetype stride = image.bytesPerLine();
        forEachBand(height, qsizetype(width) * height, threads, [&](const Band &band) {
            // A per-band scratch row, since transformRow cannot mirror a row onto itself; each
            // band has its own, so threads do not share it.
            std::vector<std::uint8_t> mirror(mirrored ? size_t(width) * 4 : 0);
            for (int y = band.first; y < band.end; ++y) {
                // The stride is a qsizetype, so the row offset is computed at that width rather
                // than in int.
                uchar *row = bits + y * stride;
                if (!mirrored) {
                    kernel.transformRow(row, row, width, false);
                    continue;
                }
                kernel.transformRow(row, mirror.data(), width, true);
                // Copies the mirrored row back over the original.
                std::memcpy(row, mirror.data(), mirror.size());
            }
        });
        if (targetFormat != image.format())
            image.reinterpretAsFormat(targetFormat);
        return image;
    }

    // The pixels are shared with another holder, so the result goes into a new buffer and theirs
    // stay unchanged.
    QImage target(image.size(), targetFormat);
    if (target.isNull())
        return image.mirrored(true, false);
    target.setColorSpace(image.colorSpace());
    target.setDevicePixelRatio(image.devicePixelRatio());
    target.setDotsPerMeterX(image.dotsPerMeterX());
    target.setDotsPerMeterY(image.dotsPerMeterY());
    const uchar *in = image.constBits();
    const qsizetype inStride = image.bytesPerLine();
    uchar *out = target.bits();
    const qsizetype outStride = target.bytesPerLine();
    forEachBand(height, qsizetype(width) * height, threads, [&](const Band &band) {
        for (int y = band.first; y < band.end; ++y)
            kernel.transformRow(in + y * inStride, out + y * outStride, width, mirrored);
    });
    return target;
}

PhotoFilter makeFilter(const char *id, const char *name, std::optional<ColorMatrix> matrix) {
    return {QString::fromLatin1(id), QString::fromLatin1(name), std::move(matrix)};
}

} // namespace

const std::vector<PhotoFilter> &PhotoFilter::all() {
    using M = ColorMatrix;
    // Built once on the first call; the first entry has no matrix and is the fallback used by
    // with().
    static const std::vector<PhotoFilter> filters{
        makeFilter("none", "Normal", std::nullopt),
        makeFilter("grayscale", "Mono", M::grayscale(1)),
        makeFilter("sepia", "Sepia", M::sepia(1)),
        makeFilter("invert", "Noir", M::invert(1)),
        makeFilter("saturate", "Vivid", M::saturate(2)),
        makeFilter("warm", "Warm", M::chain({M::saturate(1.5), M::hueRotate(-15)})),
        makeFilter("cool", "Cool", M::chain({M::saturate(1.2), M::hueRotate(15)})),
        makeFilter("vintage", "Vintage",
                   M::chain({M::sepia(0.5), M::saturate(0.8), M::contrast(0.9)})),
        makeFilter("dramatic", "Dramatic", M::chain({M::contrast(1.5), M::saturate(1.2)})),
        makeFilter("fade", "Fade",
                   M::chain({M::saturate(0.8), M::contrast(0.8), M::brightness(1.1)})),
    };
    return filters;
}

PhotoFilter PhotoFilter::with(const std::optional<QString> &id) {
    const std::vector<PhotoFilter> &filters = all();
    if (id) {
        const auto found = std::find_if(filters.begin(), filters.end(),
                                        [&](const PhotoFilter &f) { return f.id == *id; });
        if (found != filters.end())
            return *found;
    }
    // No id, or one matching no filter, gives the first filter, which has no matrix.
    return filters.front();
}

QImage PhotoFilter::apply(QImage image, bool mirrored, Threads threads) const {
    // With no matrix or a null image, only the mirroring is done, if asked for.
    if (matrix && !image.isNull())
        return applyMatrix(*matrix, std::move(image), mirrored, threads);
    return mirrored ? image.mirrored(true, false) : image;
}

size_t qHash(const PhotoFilter &filter, size_t seed) noexcept {
    // Hashes by id alone, so filters with the same id share a hash.
    return qHash(filter.id, seed);
}
