#pragma once

#include "Database/Records/CategoryRecord.h"

// One row of the categories table: the category and how many frames used it when the table
// was read.
struct CategoryRow {
    CategoryRecord category;
    qint64 frameCount = 0;

    [[nodiscard]] bool isArchived() const { return category.archivedAt.has_value(); }

    friend bool operator==(const CategoryRow &, const CategoryRow &) = default;
};
