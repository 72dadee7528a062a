/*
 * Declares the sessions table model. Each row is a SessionListItem keyed by its record's id
 * string, with one role per cell that QML reads under the names roleNames gives.
 */
#pragma once

#include "Repositories/SessionListItem.h"
#include "Shared/KeyedListModel.h"

#include <QtQml/qqmlregistration.h>

// The sessions table: one row per listed session with its cells' texts.
class SessionListModel : public KeyedListModel<SessionListItem> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sessions page's model owns it")

public:
    // Roles begin at Qt::UserRole, so inserting a role here renumbers every role after it.
    enum Role {
        SessionIdRole = Qt::UserRole,
        NameRole,
        EmailRole,
        PackageTextRole,
        AmountTextRole,
        AmountIsSkippedRole,
        TimeTextRole,
        UploadLabelRole,
        UploadToneRole,
        DetailsLabelRole,
    };
    Q_ENUM(Role)

    using KeyedListModel::KeyedListModel;

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

protected:
    [[nodiscard]] QString keyOf(const SessionListItem &row) const override { return row.record.id; }
    [[nodiscard]] QVariant roleData(const SessionListItem &row, int role) const override;
};
