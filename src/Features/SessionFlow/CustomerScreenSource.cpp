/*
 * Works out how much of the customer screen stack survives a change of path.
 */
#include "Features/SessionFlow/CustomerScreenSource.h"

int CustomerScreenSource::keptEntries(const QList<int> &shown, const QList<int> &path) const {
    qsizetype common = 0;
    while (common < shown.size() && common < path.size() && shown[common] == path[common])
        ++common;
    const bool popsOnly = common < shown.size() && common == path.size();
    // Example: shown [1, 2, 3], path [1, 2]: common is 2, and if step 2 starts over only 1 is
    // kept.
    if (popsOnly && common > 0 && startsOverWhenUncovered(path[common - 1]))
        --common;
    return static_cast<int>(common);
}
