#pragma once

#include "Database/Records/SessionFileRecord.h"
#include "Database/Records/SessionRecord.h"
#include "DesignSystem/Components/PixelAlertLook.h"
#include "Repositories/ReportPeriod.h"
#include "Repositories/SessionUploadState.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

// The words, tones and derived values of the Sessions page and its detail sheet, pure.
namespace SessionTexts {

// The Date menu's label of a period; none is "All time".
[[nodiscard]] QString periodLabel(std::optional<ReportPeriod> period);
// The Upload menu's label of a state; none is "Any status".
[[nodiscard]] QString uploadFilterLabel(std::optional<SessionUploadState> state);
// The badge of a session's upload state.
[[nodiscard]] QString uploadStateLabel(SessionUploadState state);
[[nodiscard]] KilapoTone uploadStateTone(SessionUploadState state);
// The badge of one file's upload status.
[[nodiscard]] QString fileStatusLabel(SessionFileRecord::UploadStatus status);
[[nodiscard]] KilapoTone fileStatusTone(SessionFileRecord::UploadStatus status);

// The Amount cell: "Skipped" for a skipped payment with nothing paid, else the Rupiah text
// of everything paid.
[[nodiscard]] bool amountIsSkipped(const SessionRecord &record);
[[nodiscard]] QString amountText(const SessionRecord &record);
// A missing package or frame name reads as an en dash.
[[nodiscard]] QString orDash(const std::optional<QString> &text);

// Pages of `pageSize` rows that `total` sessions fill, never below 1.
[[nodiscard]] qint64 pageCount(qint64 total, qint64 pageSize);
// Whether a read of a later page found no rows although `total` exist: rows went away
// meanwhile, and the list moves to its last page.
[[nodiscard]] bool isPastTheLastPage(qint64 page, qint64 shown, qint64 total);
// "0 sessions", or "21–25 of 25" for the rows shown.
[[nodiscard]] QString rangeText(qint64 total, qint64 page, qint64 pageSize, qint64 shown);
// Whether the text, with spaces and tabs at its ends dropped, says anything.
[[nodiscard]] bool searchesText(const QString &text);

// One line of the detail sheet's info card.
struct InfoLine {
    QString label;
    QString value;

    friend bool operator==(const InfoLine &, const InfoLine &) = default;
};
// Time, Package, Frame, Base payment, Extra prints, Total and Rating; the Drive folder is a
// link of its own.
[[nodiscard]] std::vector<InfoLine> infoLines(const SessionRecord &record);
// The Drive web page of a session's folder, the id escaped as one path segment; none without
// an id.
[[nodiscard]] std::optional<QUrl> driveFolderUrl(const std::optional<QString> &folderId);

// The sheet's primary button: "Retry 2 failed", or "Done" when nothing failed.
[[nodiscard]] QString primaryTitle(qint64 failedCount);
// The file row's icon: "film" for names ending in ".mp4" exactly, else "photo".
[[nodiscard]] QString fileSymbol(const QString &fileName);
// The file row's red line: the last error and the attempt, unless there is no error or the
// file was uploaded after all; empty then.
[[nodiscard]] QString fileErrorLine(const SessionFileRecord &file);

} // namespace SessionTexts
