#pragma once

#include "Database/DatabaseError.h"
#include "Services/Media/MediaError.h"

#include <QString>

#include <variant>

// The session folder could not be created, or the session id names none.
struct FolderFailure {
    QString path;

    friend bool operator==(const FolderFailure &, const FolderFailure &) = default;
};

// The caller asked the render to stop.
struct RenderCancelled {
    friend bool operator==(const RenderCancelled &, const RenderCancelled &) = default;
};

// Why a render of a session's media ended early. Files written and registered before it
// stay as they are.
using RenderFailure = std::variant<MediaError, FolderFailure, DatabaseError, RenderCancelled>;
