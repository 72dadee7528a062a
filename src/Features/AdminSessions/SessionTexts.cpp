/*
 * Turns session and file records into the texts, badge tones and paging values of the Sessions
 * page, as free functions that depend only on their arguments. File statuses pass through
 * asSessionState, so a file's badge reuses the session badge's words and tones. Missing values
 * share one en dash, and all amounts go through formatRupiah.
 */
#include "Features/AdminSessions/SessionTexts.h"

#include "Shared/Formatting.h"

namespace SessionTexts {

namespace {

// The en dash shown for missing values and for no extra prints, and used as the separator in the
// range text.
const QString dash = QStringLiteral("\u2013");

} // namespace

QString periodLabel(std::optional<ReportPeriod> period) {
    if (!period)
        return QStringLiteral("All time");
    switch (*period) {
    case ReportPeriod::today:
        return QStringLiteral("Today");
    case ReportPeriod::week:
        return QStringLiteral("This week");
    case ReportPeriod::month:
        return QStringLiteral("This month");
    }
    return {};
}

QString uploadFilterLabel(std::optional<SessionUploadState> state) {
    return state ? uploadStateLabel(*state) : QStringLiteral("Any status");
}

QString uploadStateLabel(SessionUploadState state) {
    switch (state) {
    case SessionUploadState::failed:
        return QStringLiteral("Failed");
    case SessionUploadState::uploading:
        return QStringLiteral("Uploading");
    case SessionUploadState::pending:
        return QStringLiteral("Waiting");
    case SessionUploadState::uploaded:
        return QStringLiteral("Uploaded");
    case SessionUploadState::none:
        return QStringLiteral("No files");
    }
    return {};
}

KilapoTone uploadStateTone(SessionUploadState state) {
    switch (state) {
    case SessionUploadState::failed:
        return KilapoTone::Error;
    case SessionUploadState::uploading:
        return KilapoTone::Info;
    case SessionUploadState::pending:
        return KilapoTone::Warning;
    case SessionUploadState::uploaded:
        return KilapoTone::Success;
    case SessionUploadState::none:
        return KilapoTone::Neutral;
    }
    return KilapoTone::Neutral;
}

namespace {

// Maps each file status to the session state of the same meaning; a value outside the four cases
// falls back to pending.
SessionUploadState asSessionState(SessionFileRecord::UploadStatus status) {
    switch (status) {
    case SessionFileRecord::UploadStatus::pending:
        return SessionUploadState::pending;
    case SessionFileRecord::UploadStatus::uploading:
        return SessionUploadState::uploading;
    case SessionFileRecord::UploadStatus::uploaded:
        return SessionUploadState::uploaded;
    case SessionFileRecord::UploadStatus::failed:
        return SessionUploadState::failed;
    }
    return SessionUploadState::pending;
}

} // namespace

// A file's words are its session's words: "Waiting" stands for pending in both.
QString fileStatusLabel(SessionFileRecord::UploadStatus status) {
    return uploadStateLabel(asSessionState(status));
}

KilapoTone fileStatusTone(SessionFileRecord::UploadStatus status) {
    return uploadStateTone(asSessionState(status));
}

bool amountIsSkipped(const SessionRecord &record) {
    // Both conditions must hold: a session marked skipped that still has any amount paid shows
    // that amount instead of "Skipped".
    return record.paymentSkipped && record.totalPaid() == 0;
}

QString amountText(const SessionRecord &record) {
    if (amountIsSkipped(record))
        return QStringLiteral("Skipped");
    return formatRupiah(record.totalPaid());
}

QString orDash(const std::optional<QString> &text) {
    return text ? *text : dash;
}

qint64 pageCount(qint64 total, qint64 pageSize) {
    // A page size below 1 would divide by zero or give a negative count, so it counts as one page.
    if (pageSize < 1)
        return 1;
    // Ceiling division: 25 sessions at 10 per page gives (25 + 9) / 10 = 3; 0 sessions gives 0,
    // which is raised to 1.
    return std::max<qint64>(1, (total + pageSize - 1) / pageSize);
}

bool isPastTheLastPage(qint64 page, qint64 shown, qint64 total) {
    // Pages count from 0, as rangeText shows, so an empty first page only means there is nothing;
    // only a later page that returns no rows while rows exist qualifies.
    return page >= 1 && shown == 0 && total >= 1;
}

QString rangeText(qint64 total, qint64 page, qint64 pageSize, qint64 shown) {
    if (total < 1)
        return QStringLiteral("0 sessions");
    // With page 2, size 10, 5 shown and 25 total, first is 21 and last is min(21 + 5 - 1, 25) =
    // 25, giving "21–25 of 25".
    const qint64 first = page * pageSize + 1;
    const qint64 last = std::min(first + shown - 1, total);
    return QString::number(first) + dash + QString::number(last) + QStringLiteral(" of ") +
           QString::number(total);
}

bool searchesText(const QString &text) {
    // Any character other than a space or a tab counts, so a text of newlines alone still
    // searches.
    for (const QChar c : text) {
        if (c != u' ' && c != u'\t')
            return true;
    }
    return false;
}

std::vector<InfoLine> infoLines(const SessionRecord &record) {
    // A skipped payment replaces the base amount with the words "Skipped by admin", whatever
    // amount was recorded.
    const QString basePayment =
        record.paymentSkipped ? QStringLiteral("Skipped by admin") : formatRupiah(record.basePaid);
    // Prints are shown as the count, a middle dot, then the amount; a count below 1 shows the
    // dash.
    const QString extraPrints = record.extraPrintCount < 1
                                    ? dash
                                    : QString::number(record.extraPrintCount) +
                                          QStringLiteral(" \u00B7 ") +
                                          formatRupiah(record.extraPrintPaid);
    const QString rating =
        record.rating ? QString::number(*record.rating) + QStringLiteral("/5") : dash;
    return {{QStringLiteral("Time"), formatLongDateTime(record.createdAt)},
            {QStringLiteral("Package"), orDash(record.sessionConfigLabel)},
            {QStringLiteral("Frame"), orDash(record.frameName)},
            {QStringLiteral("Base payment"), basePayment},
            {QStringLiteral("Extra prints"), extraPrints},
            {QStringLiteral("Total"), formatRupiah(record.totalPaid())},
            {QStringLiteral("Rating"), rating}};
}

std::optional<QUrl> driveFolderUrl(const std::optional<QString> &folderId) {
    // "." and ".." would leave the folders path once the browser resolves them.
    if (!folderId || folderId->isEmpty() || *folderId == QLatin1String(".") ||
        *folderId == QLatin1String(".."))
        return std::nullopt;
    // Every byte outside the unreserved set is escaped, so "/", "?" and "#" stay inside the
    // one segment.
    const QByteArray segment = folderId->toUtf8().toPercentEncoding();
    // StrictMode makes QUrl reject bad input instead of repairing it, so any failure returns none
    // below.
    QUrl url(QStringLiteral("https://drive.google.com/drive/folders/") +
                 QString::fromLatin1(segment),
             QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString primaryTitle(qint64 failedCount) {
    if (failedCount < 1)
        return QStringLiteral("Done");
    return QStringLiteral("Retry %1 failed").arg(failedCount);
}

QString fileSymbol(const QString &fileName) {
    // The match is case-sensitive, so "CLIP.MP4" gets the photo symbol.
    return fileName.endsWith(QStringLiteral(".mp4"), Qt::CaseSensitive) ? QStringLiteral("film")
                                                                        : QStringLiteral("photo");
}

QString fileErrorLine(const SessionFileRecord &file) {
    // Once a file is uploaded, its stored error is hidden.
    if (!file.lastError || file.uploadStatus == SessionFileRecord::UploadStatus::uploaded)
        return {};
    return *file.lastError + QStringLiteral(" (attempt %1)").arg(file.uploadAttempts);
}

} // namespace SessionTexts
