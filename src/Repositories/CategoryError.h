#pragma once

#include <QtGlobal>

// Why the category rules refused a change. No text: the staff pages choose the words.
struct CategoryError {
    enum class Kind {
        inUse,        // frames still reference the category; see frameCount
        emptyName,    // nothing is left of the name after trimming
        duplicateName // another category has the name, ignoring ASCII letter case
    };

    Kind kind = Kind::emptyName;
    qint64 frameCount = 0; // for inUse only; 0 otherwise

    [[nodiscard]] static CategoryError inUse(qint64 frameCount) {
        return {Kind::inUse, frameCount};
    }
    [[nodiscard]] static CategoryError emptyName() { return {Kind::emptyName, 0}; }
    [[nodiscard]] static CategoryError duplicateName() { return {Kind::duplicateName, 0}; }

    friend bool operator==(const CategoryError &, const CategoryError &) = default;
};
