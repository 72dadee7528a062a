/*
 * An offered width of 1000 gives 1266; 1300 gives 1372.
 */
#include "DesignSystem/Pixel/PixelHills.h"

#include <algorithm>

qreal PixelHills::width(qreal offeredWidth) {
    return std::max<qreal>(offeredWidth + 72, 1266);
}
