#pragma once

#include "Shared/ColorMatrix.h"

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

// One of the booth's colour filters. A filter is identified by its id alone: two filters
// are equal, and hash alike, when their ids are equal.
struct PhotoFilter {
    // How many threads `apply` may use. Renderers that already run several images at once
    // take one thread per image.
    enum class Threads { one, all };

    QString id;
    QString name;
    std::optional<ColorMatrix> matrix; // absent for the filter that changes nothing

    // The ten filters, in the order the review screen shows them.
    [[nodiscard]] static const std::vector<PhotoFilter> &all();
    // The filter with exactly this id; "none" for an absent or unknown id.
    [[nodiscard]] static PhotoFilter with(const std::optional<QString> &id);

    // The image with the matrix applied to its un-premultiplied 8-bit components, clamped
    // to 0…255, then flipped left to right when `mirrored`. Without a matrix and without
    // mirroring the input itself comes back. Never fails: an image that cannot be converted
    // passes through the colour step unchanged.
    // An image moved in that nobody else shares is filtered in its own buffer; otherwise
    // the caller's image is left as it was.
    [[nodiscard]] QImage apply(QImage image, bool mirrored, Threads threads = Threads::all) const;

    friend bool operator==(const PhotoFilter &a, const PhotoFilter &b) { return a.id == b.id; }
};

[[nodiscard]] size_t qHash(const PhotoFilter &filter, size_t seed = 0) noexcept;
