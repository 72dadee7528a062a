/*
 * Holds the rules for one package draft: each field is checked on its own, either the label for
 * blank text or the number fields through readDraftNumber, and hasErrors joins the four checks.
 * record builds a stored package only when all four pass. readDraftNumber is a strict decimal
 * reader that the form's helpers also use, and formatDuration turns seconds into the minute text
 * shown in the table and in the form.
 */
#include "Features/AdminPackages/PackageDraft.h"

#include <QUuid>

#include <limits>

namespace {

// Upper bound for durationError, in seconds, matching its "At most 24 hours." message; 86401 and
// above are refused.
constexpr qint64 longestSession = 86400;

QString priceError() {
    return QStringLiteral("Enter a price in Rupiah (0 is allowed).");
}

} // namespace

// The duration starts as the text "300" and the label and both prices start empty, so a fresh
// draft fails the label and both price checks until they are filled.
PackageDraft PackageDraft::fresh() {
    return {std::nullopt, QString(), QStringLiteral("300"), QString(), QString()};
}

PackageDraft PackageDraft::from(const SessionConfigRecord &record) {
    return {record.id, record.label, QString::number(record.durationSeconds),
            QString::number(record.basePrice), QString::number(record.extraPhotoPrice)};
}

std::optional<QString> PackageDraft::labelError() const {
    if (label.trimmed().isEmpty())
        return QStringLiteral("Label is required.");
    return std::nullopt;
}

std::optional<QString> PackageDraft::durationError() const {
    const std::optional<qint64> seconds = readDraftNumber(durationSeconds);
    if (!seconds || *seconds <= 0)
        return QStringLiteral("At least 1 second.");
    if (*seconds > longestSession)
        return QStringLiteral("At most 24 hours.");
    return std::nullopt;
}

std::optional<QString> PackageDraft::basePriceError() const {
    if (!readDraftNumber(basePrice))
        return priceError();
    return std::nullopt;
}

std::optional<QString> PackageDraft::extraPriceError() const {
    if (!readDraftNumber(extraPhotoPrice))
        return priceError();
    return std::nullopt;
}

bool PackageDraft::hasErrors() const {
    return labelError() || durationError() || basePriceError() || extraPriceError();
}

std::optional<SessionConfigRecord> PackageDraft::record() const {
    if (hasErrors())
        return std::nullopt;
    const QString recordId =
        id ? *id : QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    // Each dereference holds because hasErrors has just parsed all three number fields; the label
    // is stored trimmed, so "  Basic " becomes "Basic".
    return SessionConfigRecord{recordId, label.trimmed(), *readDraftNumber(durationSeconds),
                               *readDraftNumber(basePrice), *readDraftNumber(extraPhotoPrice)};
}

std::optional<qint64> readDraftNumber(const QString &text) {
    qsizetype at = 0;
    bool negative = false;
    // Only a leading sign is taken; a lone "+" or "-" leaves nothing to read and is refused below,
    // as is empty text.
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        at = 1;
    }
    if (at == text.size())
        return std::nullopt;
    // The magnitude may reach 2^63 for the most negative value.
    const quint64 limit =
        static_cast<quint64>(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    quint64 magnitude = 0;
    for (; at < text.size(); ++at) {
        const char16_t c = text.at(at).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const quint64 digit = c - u'0';
        // Overflow test before multiplying: for "9223372036854775808" the last digit meets
        // magnitude 922337203685477580 against (limit - 8) / 10 = 922337203685477579 and is
        // refused, while with a leading minus the limit is one higher, the quotient is
        // 922337203685477580, and it passes.
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (!negative)
        return static_cast<qint64>(magnitude);
    // 2^63 cannot be negated as a qint64, so the most negative value is returned directly.
    if (magnitude == limit)
        return std::numeric_limits<qint64>::min();
    return -static_cast<qint64>(magnitude);
}

QString formatDuration(qint64 seconds) {
    // Division truncates toward zero, so the remainder keeps the sign of the seconds.
    const qint64 minutes = seconds / 60;
    const qint64 rest = seconds % 60;
    // Under a minute only seconds are shown; 90 gives "1 min 30 s" and 3600 gives "60 min".
    if (minutes == 0)
        return QStringLiteral("%1 s").arg(rest);
    if (rest != 0)
        return QStringLiteral("%1 min %2 s").arg(minutes).arg(rest);
    return QStringLiteral("%1 min").arg(minutes);
}
