#pragma once

#include "Repositories/FrameDetail.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

class QCollator;

// The orders of the frames grid, in the order the sort menu offers them; QML names them
// FrameSort.Newest and so on (capitalised: QML reads no lower-case keys).
namespace FrameSorts {
Q_NAMESPACE
QML_NAMED_ELEMENT(FrameSort)

enum class Sort { Newest, Oldest, NameAscending, NameDescending, MostSlots };
Q_ENUM_NS(Sort)
} // namespace FrameSorts

using FrameSort = FrameSorts::Sort;

// "newest", "oldest", "nameAscending", "nameDescending", "mostSlots".
[[nodiscard]] QString rawValue(FrameSort sort);
// "Newest", "Oldest", "Name A–Z", "Name Z–A", "Most slots".
[[nodiscard]] QString title(FrameSort sort);
[[nodiscard]] std::vector<FrameSort> allFrameSorts();

// The collation names are ordered by: the current locale's, ignoring case, with runs of
// digits compared by value (Frame 2 before Frame 10).
[[nodiscard]] QCollator frameNameCollator();

// Whether `a` goes before `b` in `sort`. Names compare under `names`; two frames that
// compare equal keep their order under a stable sort.
[[nodiscard]] bool areInIncreasingOrder(FrameSort sort, const FrameDetail &a, const FrameDetail &b,
                                        const QCollator &names);
