/*
 * Computes the page switcher's visible indices, arrow visibility and page labels. window works in
 * 64-bit so arithmetic near the int limits cannot wrap, and pages only boxes window's result for
 * QML.
 */
#include "DesignSystem/Components/PixelPaginationRules.h"

#include <algorithm>

QList<int> PixelPaginationRules::window(int page, int pageCount, int visiblePages) {
    if (pageCount < 1)
        return {};
    // n is visiblePages clamped to 0…pageCount, so the window never lists more pages than exist.
    const qint64 n = std::min<qint64>(pageCount, std::max(visiblePages, 0));
    // Division of a non-negative count rounds toward zero, as the rule asks.
    qint64 start = qint64(page) - n / 2;
    start = std::max<qint64>(start, 0);
    // Never below 0, since n ≤ pageCount. Example: page 9, pageCount 10, visiblePages 5 gives n 5
    // and start 9 − 2 = 7, clamped to 5, so pages 5…9.
    start = std::min<qint64>(start, pageCount - n);
    QList<int> pages;
    pages.reserve(n);
    for (qint64 i = 0; i < n; ++i)
        pages << int(start + i);
    return pages;
}

bool PixelPaginationRules::showsPrevious(int page) {
    return page >= 1;
}

bool PixelPaginationRules::showsNext(int page, int pageCount) {
    // A pageCount of 0 or less shows no next arrow. The widening keeps pageCount − 1 from
    // overflowing.
    return qint64(page) < qint64(pageCount) - 1;
}

bool PixelPaginationRules::isShown(int pageCount) {
    return pageCount > 1;
}

QString PixelPaginationRules::pageLabel(int index) {
    // Widened before adding so the index INT_MAX does not wrap.
    return QStringLiteral("Halaman %1").arg(qint64(index) + 1);
}

QVariantList PixelPaginationRules::pages(int page, int pageCount, int visiblePages) {
    QVariantList indices;
    for (int index : window(page, pageCount, visiblePages))
        indices << index;
    return indices;
}
