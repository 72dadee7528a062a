#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Dates as the database stores them: "yyyy-MM-dd HH:mm:ss.SSS" in UTC. The form is
// fixed-width, so text order is time order and queries compare dates as text.
namespace StoredDate {
[[nodiscard]] QString format(const QDateTime &date);
[[nodiscard]] std::optional<QDateTime> parse(const QString &text);
[[nodiscard]] QString now();
} // namespace StoredDate
