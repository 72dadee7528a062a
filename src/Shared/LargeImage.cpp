/*
 * Builds QImages on private anonymous memory mappings. Each image carries a heap Mapping of its
 * address and length, and Qt calls unmap with it when the image's buffer is freed, which releases
 * both the mapping and the record. read sizes such a buffer from the reader's header and lets the
 * decoder fill it.
 */
#include "Shared/LargeImage.h"

#include <QImageReader>

#include <sys/mman.h>

#include <limits>

namespace {

struct Mapping {
    void *address = nullptr;
    size_t length = 0;
};

// Called by QImage once its buffer is no longer used, and directly when the image cannot be built
// around the mapping.
void unmap(void *info) {
    auto *mapping = static_cast<Mapping *>(info);
    munmap(mapping->address, mapping->length);
    delete mapping;
}

} // namespace

QImage LargeImage::create(const QSize &size, QImage::Format format) {
    if (size.isEmpty() || format == QImage::Format_Invalid)
        return {};
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Rows padded to 4 bytes, as QImage's own.
    const qint64 bytesPerLine = ((qint64(size.width()) * depth + 31) / 32) * 4;
    const qint64 length = bytesPerLine * size.height();
    // Refuses a row longer than an int can hold and any length that is not positive.
    if (bytesPerLine > std::numeric_limits<int>::max() || length <= 0)
        return {};
    void *address =
        mmap(nullptr, size_t(length), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED)
        return {};
    madvise(address, size_t(length), MADV_HUGEPAGE); // a hint: without it, plain pages
    auto *mapping = new Mapping{address, size_t(length)};
    QImage image(static_cast<uchar *>(address), size.width(), size.height(),
                 qsizetype(bytesPerLine), format, unmap, mapping);
    if (image.isNull())
        unmap(mapping);
    return image;
}

QImage LargeImage::read(QImageReader &reader) {
    QImage image;
    // A scaled size set on the reader wins, since that is the size the decoder will produce.
    const QSize size = reader.scaledSize().isValid() ? reader.scaledSize() : reader.size();
    const QImage::Format format = reader.imageFormat();
    if (size.isValid() && format != QImage::Format_Invalid)
        image = create(size, format);
    // With a matching size and format the decoder fills this image; otherwise it makes its
    // own.
    if (!reader.read(&image))
        return {};
    return image;
}
