/*
 * Maps each FrameSort to its raw key and its menu title, lists the orders in menu order, and
 * compares two frames under a chosen order. Name orders go through the collator from
 * frameNameCollator, which the caller builds once and passes to every comparison.
 */
#include "Features/AdminFrames/FrameSort.h"

#include <QCollator>
#include <QLocale>

QString rawValue(FrameSort sort) {
    switch (sort) {
    case FrameSort::Newest:
        return QStringLiteral("newest");
    case FrameSort::Oldest:
        return QStringLiteral("oldest");
    case FrameSort::NameAscending:
        return QStringLiteral("nameAscending");
    case FrameSort::NameDescending:
        return QStringLiteral("nameDescending");
    case FrameSort::MostSlots:
        return QStringLiteral("mostSlots");
    }
    // Reached only for a value outside the enum, which answers an empty string.
    return {};
}

QString title(FrameSort sort) {
    switch (sort) {
    case FrameSort::Newest:
        return QStringLiteral("Newest");
    case FrameSort::Oldest:
        return QStringLiteral("Oldest");
    case FrameSort::NameAscending:
        return QStringLiteral("Name A\u2013Z");
    case FrameSort::NameDescending:
        return QStringLiteral("Name Z\u2013A");
    case FrameSort::MostSlots:
        return QStringLiteral("Most slots");
    }
    return {};
}

std::vector<FrameSort> allFrameSorts() {
    return {FrameSort::Newest, FrameSort::Oldest, FrameSort::NameAscending,
            FrameSort::NameDescending, FrameSort::MostSlots};
}

QCollator frameNameCollator() {
    // Built on the default QLocale, so name order follows whatever locale the application has set
    // as its default.
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

bool areInIncreasingOrder(FrameSort sort, const FrameDetail &a, const FrameDetail &b,
                          const QCollator &names) {
    switch (sort) {
    case FrameSort::Newest:
        // Later createdAt goes first; equal timestamps return false both ways, so those frames
        // count as equal and a stable sort keeps their order.
        return a.record.createdAt > b.record.createdAt;
    case FrameSort::Oldest:
        return a.record.createdAt < b.record.createdAt;
    case FrameSort::NameAscending:
        return names.compare(a.record.name, b.record.name) < 0;
    case FrameSort::NameDescending:
        return names.compare(a.record.name, b.record.name) > 0;
    // Orders by placementCount, larger first, then breaks ties by name ascending: two frames with
    // 4 placements named "Frame 10" and "Frame 2" come out "Frame 2", then "Frame 10".
    case FrameSort::MostSlots: {
        const qint64 left = a.placementCount();
        const qint64 right = b.placementCount();
        if (left != right)
            return left > right;
        return names.compare(a.record.name, b.record.name) < 0;
    }
    }
    // Reached only for a value outside the enum; false makes the pair compare equal.
    return false;
}
