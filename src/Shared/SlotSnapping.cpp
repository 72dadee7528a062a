#include "Shared/SlotSnapping.h"

#include <array>
#include <cmath>
#include <vector>

namespace {
struct Pull {
    std::optional<double> stop;
    double offset = 0;
};

// Stops are tried in order and, within a stop, the edges in order; only a strictly closer
// pair replaces the one taken, so earlier pairs win ties and a distance equal to the
// threshold never snaps.
Pull best(const std::array<double, 3> &edges, const std::vector<double> &stops, double threshold) {
    Pull pull;
    double limit = threshold;
    for (const double stop : stops) {
        for (const double edge : edges) {
            const double distance = std::abs(stop - edge);
            if (distance < limit) {
                pull.stop = stop;
                pull.offset = stop - edge;
                limit = distance;
            }
        }
    }
    return pull;
}
} // namespace

SlotSnapping::Result SlotSnapping::snap(const QRectF &movingBox, const QList<QRectF> &others,
                                        const QSizeF &frameSize, double threshold) {
    std::vector<double> xStops{0, frameSize.width() * 0.5, frameSize.width()};
    std::vector<double> yStops{0, frameSize.height() * 0.5, frameSize.height()};
    xStops.reserve(3 + 3 * others.size());
    yStops.reserve(3 + 3 * others.size());
    for (const QRectF &given : others) {
        const QRectF other = given.normalized();
        xStops.insert(xStops.end(), {other.left(), other.center().x(), other.right()});
        yStops.insert(yStops.end(), {other.top(), other.center().y(), other.bottom()});
    }

    // A rectangle of negative size still has a minimum and a maximum edge.
    const QRectF box = movingBox.normalized();
    const Pull horizontal = best({box.left(), box.center().x(), box.right()}, xStops, threshold);
    const Pull vertical = best({box.top(), box.center().y(), box.bottom()}, yStops, threshold);
    const QPointF center = box.center();
    return Result{QPointF(center.x() + horizontal.offset, center.y() + vertical.offset),
                  horizontal.stop, vertical.stop};
}
