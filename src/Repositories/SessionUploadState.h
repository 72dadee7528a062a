#pragma once

#include <QString>

#include <optional>

// The upload state of a whole session, derived from its files in this precedence: any
// failed, else any uploading, else any pending, else all uploaded; none without files.
enum class SessionUploadState { failed, uploading, pending, uploaded, none };

[[nodiscard]] inline QString storedText(SessionUploadState state) {
    switch (state) {
    case SessionUploadState::failed:
        return QStringLiteral("failed");
    case SessionUploadState::uploading:
        return QStringLiteral("uploading");
    case SessionUploadState::pending:
        return QStringLiteral("pending");
    case SessionUploadState::uploaded:
        return QStringLiteral("uploaded");
    case SessionUploadState::none:
        return QStringLiteral("none");
    }
    return {};
}

[[nodiscard]] inline std::optional<SessionUploadState>
sessionUploadStateFromText(const QString &text) {
    for (SessionUploadState state :
         {SessionUploadState::failed, SessionUploadState::uploading, SessionUploadState::pending,
          SessionUploadState::uploaded, SessionUploadState::none}) {
        if (storedText(state) == text)
            return state;
    }
    return std::nullopt;
}
