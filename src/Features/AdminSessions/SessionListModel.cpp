/*
 * Fills the sessions table's cells. roleNames maps each role to the property name QML reads.
 * roleData answers one role for one SessionListItem: session fields come from its record, the
 * upload badge comes from the item's own upload state, and blank or derived texts are built by
 * SessionTexts.
 */
#include "Features/AdminSessions/SessionListModel.h"

#include "Features/AdminSessions/SessionTexts.h"
#include "Shared/Formatting.h"

QHash<int, QByteArray> SessionListModel::roleNames() const {
    return {{SessionIdRole, "sessionId"},   {NameRole, "name"},
            {EmailRole, "email"},           {PackageTextRole, "packageText"},
            {AmountTextRole, "amountText"}, {AmountIsSkippedRole, "amountIsSkipped"},
            {TimeTextRole, "timeText"},     {UploadLabelRole, "uploadLabel"},
            {UploadToneRole, "uploadTone"}, {DetailsLabelRole, "detailsLabel"}};
}

// Any role not listed here returns an invalid QVariant, which QML reads as undefined.
QVariant SessionListModel::roleData(const SessionListItem &row, int role) const {
    const SessionRecord &record = row.record;
    switch (role) {
    case SessionIdRole:
        return record.id;
    case NameRole:
        return record.name;
    case EmailRole:
        return record.email;
    case PackageTextRole:
        return SessionTexts::orDash(record.sessionConfigLabel);
    case AmountTextRole:
        return SessionTexts::amountText(record);
    case AmountIsSkippedRole:
        return SessionTexts::amountIsSkipped(record);
    case TimeTextRole:
        return formatAbbreviatedDateTime(record.createdAt);
    case UploadLabelRole:
        return SessionTexts::uploadStateLabel(row.uploadState);
    case UploadToneRole:
        // The tone is an enum rather than a string, so it is wrapped with QVariant::fromValue.
        return QVariant::fromValue(SessionTexts::uploadStateTone(row.uploadState));
    case DetailsLabelRole:
        return QStringLiteral("Details for ") + record.name;
    default:
        return {};
    }
}
