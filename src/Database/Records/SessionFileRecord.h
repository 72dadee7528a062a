/*
 * Converts between one session_files row and a record. storedText is the one table of the texts
 * stored for kind and upload_status, and kindFromText and uploadStatusFromText find an enum value
 * by searching that table. fromRow throws std::runtime_error for a text that matches no value,
 * which guarded in DatabasePool turns into a DatabaseError with code 1 when the throw happens
 * inside a pool block.
 */
#pragma once

#include "Database/Sql.h"
#include "Database/StoredDateColumn.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <stdexcept>

// One file rendered for a session and its way to Google Drive: a row of `session_files`.
struct SessionFileRecord {
    enum class Kind { composite, photo, slideshow, liveComposite, liveClip };
    enum class UploadStatus { pending, uploading, uploaded, failed };

    // fromRow always fills this, since it reads id as a required integer.
    std::optional<qint64> id; // absent until the row exists
    QString sessionId;
    QString fileName;
    Kind kind = Kind::composite;
    QString localPath;
    std::optional<qint64> fileSizeBytes;
    UploadStatus uploadStatus = UploadStatus::pending;
    qint64 uploadAttempts = 0;
    std::optional<QString> lastError;
    std::optional<QString> driveUrl;
    std::optional<QDateTime> uploadedAt;
    QDateTime createdAt;

    static constexpr const char *tableName = "session_files";
    static constexpr std::array<const char *, 12> columns{
        "id",         "session_id",      "file_name",     "kind",
        "local_path", "file_size_bytes", "upload_status", "upload_attempts",
        "last_error", "drive_url",       "uploaded_at",   "created_at"};

    // The texts the table stores; the only place that maps them.
    [[nodiscard]] static QString storedText(Kind kind) {
        // The trailing empty return is reached only for a value outside the enumerators, such as
        // static_cast<Kind>(9).
        switch (kind) {
        case Kind::composite:
            return QStringLiteral("composite");
        case Kind::photo:
            return QStringLiteral("photo");
        case Kind::slideshow:
            return QStringLiteral("slideshow");
        case Kind::liveComposite:
            return QStringLiteral("live_composite");
        case Kind::liveClip:
            return QStringLiteral("live_clip");
        }
        return {};
    }

    // The trailing empty return is reached only for a value outside the enumerators.
    [[nodiscard]] static QString storedText(UploadStatus status) {
        switch (status) {
        case UploadStatus::pending:
            return QStringLiteral("pending");
        case UploadStatus::uploading:
            return QStringLiteral("uploading");
        case UploadStatus::uploaded:
            return QStringLiteral("uploaded");
        case UploadStatus::failed:
            return QStringLiteral("failed");
        }
        return {};
    }

    // The match is exact and case-sensitive: "live_clip" gives liveClip, while "Photo" or an empty
    // text gives nullopt.
    [[nodiscard]] static std::optional<Kind> kindFromText(const QString &text) {
        for (Kind kind :
             {Kind::composite, Kind::photo, Kind::slideshow, Kind::liveComposite, Kind::liveClip}) {
            if (storedText(kind) == text)
                return kind;
        }
        return std::nullopt;
    }

    // This searches the same table as storedText, so "failed" gives failed and any text that is
    // not stored gives nullopt.
    [[nodiscard]] static std::optional<UploadStatus> uploadStatusFromText(const QString &text) {
        for (UploadStatus status : {UploadStatus::pending, UploadStatus::uploading,
                                    UploadStatus::uploaded, UploadStatus::failed}) {
            if (storedText(status) == text)
                return status;
        }
        return std::nullopt;
    }

    static SessionFileRecord fromRow(const SQLite::Statement &row) {
        // Both texts are checked before the record is built, so a record never holds a kind or
        // status that was not read from the row.
        const auto kind = kindFromText(Sql::text(row, "kind"));
        if (!kind)
            throw std::runtime_error("session_files.kind holds an unknown kind");
        const auto status = uploadStatusFromText(Sql::text(row, "upload_status"));
        if (!status)
            throw std::runtime_error("session_files.upload_status holds an unknown status");
        return {Sql::integer(row, "id"),
                Sql::text(row, "session_id"),
                Sql::text(row, "file_name"),
                *kind,
                Sql::text(row, "local_path"),
                Sql::optionalInteger(row, "file_size_bytes"),
                *status,
                Sql::integer(row, "upload_attempts"),
                Sql::optionalText(row, "last_error"),
                Sql::optionalText(row, "drive_url"),
                StoredDateColumn::optional(row, "uploaded_at"),
                StoredDateColumn::required(row, "created_at")};
    }

    // An absent id binds NULL, so an insert lets SQLite choose the row id.
    void bind(SQLite::Statement &statement) const {
        Sql::bind(statement, ":id", id);
        Sql::bind(statement, ":session_id", sessionId);
        Sql::bind(statement, ":file_name", fileName);
        // The enum is written as its stored text; for example, liveComposite binds
        // "live_composite".
        Sql::bind(statement, ":kind", storedText(kind));
        Sql::bind(statement, ":local_path", localPath);
        Sql::bind(statement, ":file_size_bytes", fileSizeBytes);
        Sql::bind(statement, ":upload_status", storedText(uploadStatus));
        Sql::bind(statement, ":upload_attempts", uploadAttempts);
        Sql::bind(statement, ":last_error", lastError);
        Sql::bind(statement, ":drive_url", driveUrl);
        // The optional upload date goes through StoredDateColumn::text, while the required
        // createdAt is formatted directly with StoredDate::format.
        Sql::bind(statement, ":uploaded_at", StoredDateColumn::text(uploadedAt));
        Sql::bind(statement, ":created_at", StoredDate::format(createdAt));
    }

    friend bool operator==(const SessionFileRecord &, const SessionFileRecord &) = default;
};
