#pragma once

#include "Platform/ShareSheet.h"

#include <vector>

// Records the files it is asked to share; `opens` says whether an application would take them.
class FakeShareSheet final : public ShareSheet {
public:
    bool share(const QUrl &file) override {
        if (!isShareable(file))
            return false;
        shared.push_back(file);
        return opens;
    }

    std::vector<QUrl> shared;
    bool opens = true;
};
