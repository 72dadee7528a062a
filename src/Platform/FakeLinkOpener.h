#pragma once

#include "Platform/ExternalLinkOpener.h"

#include <vector>

// Records the addresses it is asked to open; `opens` says whether a browser would take them.
class FakeLinkOpener final : public ExternalLinkOpener {
public:
    QCoro::Task<bool> open(QUrl url) override {
        const bool openable = isOpenable(url);
        if (openable)
            opened.push_back(url);
        const bool answer = openable && opens;
        co_return answer;
    }

    std::vector<QUrl> opened;
    bool opens = true;
};
