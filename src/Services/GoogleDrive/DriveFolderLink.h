#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The web address of a Drive folder's page, "https://<Drive's web host>/drive/folders/<id>",
// the id one percent-encoded path segment whatever it holds. None for an id that cannot be
// one segment: empty, "." or "..".
[[nodiscard]] std::optional<QUrl> driveFolderLink(const QString &folderId);
