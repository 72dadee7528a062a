#pragma once

#include <QImage>
#include <QSize>

class QImageReader;

// Images of many megabytes (decoded camera photos, composites) on a memory mapping of their
// own, with transparent huge pages asked for. The kernel then maps them in 2 MB steps
// instead of 4 KB ones, which on this hardware makes first use of a 20 MB photo buffer
// several times cheaper, and the memory goes back to the system the moment the image is
// dropped instead of lingering in the allocator. Any thread may call.
class LargeImage {
public:
    LargeImage() = delete;

    // An uninitialised image of that size and format; a null image when it cannot be made.
    [[nodiscard]] static QImage create(const QSize &size, QImage::Format format);

    // Decodes the reader's image into such an image when the reader can tell its size and
    // format beforehand, else as the reader would on its own. Null when decoding fails.
    [[nodiscard]] static QImage read(QImageReader &reader);
};
