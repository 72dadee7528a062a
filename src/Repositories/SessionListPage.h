#pragma once

#include "Repositories/SessionListItem.h"

#include <vector>

// One page of the sessions list and the number of sessions the query matches in all.
struct SessionListPage {
    std::vector<SessionListItem> items;
    qint64 total = 0;

    friend bool operator==(const SessionListPage &, const SessionListPage &) = default;
};
