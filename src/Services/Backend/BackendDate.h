#pragma once

#include <QDateTime>
#include <QString>

#include <tl/expected.hpp>

// The backend's date form: "2024-05-01T09:30:00Z" or "2024-05-01T09:30:00.250Z" (a numeric
// offset such as "+0700", without a colon, is read too). Qt's own ISO parser also takes
// dates without a zone, lower-case letters, a space for the T and other forms the backend
// never sends; those are refused here, so a malformed answer cannot pass as a valid time.
namespace BackendDate {
// The moment in UTC, or the decoding error "Unknown date <text>".
[[nodiscard]] tl::expected<QDateTime, QString> parse(const QString &text);
} // namespace BackendDate
