#pragma once

#include "Database/Sql.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <variant>

// One argument of a statement, bound to its "?": NULL, an integer or a text. Booleans bind
// as 0 or 1 and an absent optional as NULL, the stored encodings.
class SqlValue {
public:
    using Variant = std::variant<std::monostate, qint64, QString>;

    SqlValue() = default;
    SqlValue(std::nullptr_t) {}
    SqlValue(const QString &text) : m_value(text) {}
    SqlValue(qint64 number) : m_value(number) {}
    SqlValue(int number) : m_value(qint64(number)) {}
    SqlValue(bool flag) : m_value(qint64(flag ? 1 : 0)) {}
    // A bare C string is most likely a value pasted where a QString was meant.
    SqlValue(const char *) = delete;
    template <typename T> SqlValue(const std::optional<T> &value) {
        if (value)
            *this = SqlValue(*value);
    }

    void bind(SQLite::Statement &statement, int index) const {
        if (const auto *number = std::get_if<qint64>(&m_value))
            Sql::bind(statement, index, *number);
        else if (const auto *text = std::get_if<QString>(&m_value))
            Sql::bind(statement, index, *text);
        else
            statement.bind(index);
    }

    [[nodiscard]] const Variant &variant() const { return m_value; }

    friend bool operator==(const SqlValue &, const SqlValue &) = default;

private:
    Variant m_value;
};
