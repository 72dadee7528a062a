#pragma once

#include "Database/Records/SessionConfigRecord.h"

#include <QString>

#include <optional>

// One package as the staff form edits it: the four fields as typed, each checked on its own
// with a fixed message, and the record they make once all four pass. A plain value, pure.
struct PackageDraft {
    std::optional<QString> id; // the stored package being edited; absent for a new one
    QString label;
    QString durationSeconds;
    QString basePrice;
    QString extraPhotoPrice;

    // What "New package" opens: no id, no label, five minutes, no prices.
    [[nodiscard]] static PackageDraft fresh();
    // A stored package, its numbers as plain decimal text.
    [[nodiscard]] static PackageDraft from(const SessionConfigRecord &record);

    [[nodiscard]] std::optional<QString> labelError() const;
    [[nodiscard]] std::optional<QString> durationError() const;
    [[nodiscard]] std::optional<QString> basePriceError() const;
    [[nodiscard]] std::optional<QString> extraPriceError() const;
    [[nodiscard]] bool hasErrors() const;

    // Absent while any field is in error. A new draft gets a fresh lower-case UUID at every
    // reading, so a save reads it once.
    [[nodiscard]] std::optional<SessionConfigRecord> record() const;

    friend bool operator==(const PackageDraft &, const PackageDraft &) = default;
};

// A draft field's number: an optional sign, then one or more ASCII digits and nothing else,
// untrimmed, within the signed 64-bit range.
[[nodiscard]] std::optional<qint64> readDraftNumber(const QString &text);

// A package length in short English: "45 s", "1 min 30 s", "1440 min"; no hours.
[[nodiscard]] QString formatDuration(qint64 seconds);
