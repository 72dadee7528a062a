#pragma once

#include "Repositories/FrameSlotLayout.h"
#include "Shared/PhotoFilter.h"

#include <QSizeF>
#include <QString>

#include <map>
#include <optional>
#include <vector>

// Everything the media service needs to render one session, copied from the session's
// state and its frame by the result screen. The service reads nothing else.
struct SessionRenderJob {
    QString sessionId;                  // a lower-case UUID; names the session folder
    QSizeF frameSize;                   // the frame's width and height in frame pixels
    std::vector<FrameSlotLayout> slots; // in stored order; the position is the slot index
    std::optional<QString> overlayPath; // the frame's overlay PNG, a file path
    std::map<int, QString> photos;      // slot index -> raw photo file
    std::map<int, QString> clips;       // slot index -> live clip file
    PhotoFilter filter;
    bool mirrored = false;

    friend bool operator==(const SessionRenderJob &, const SessionRenderJob &) = default;
};
