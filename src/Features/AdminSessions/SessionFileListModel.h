/*
 * Lists one session's SessionFileRecord rows for QML on top of KeyedListModel, which keys each row
 * through keyOf and reads each cell through roleData.
 */
#pragma once

#include "Database/Records/SessionFileRecord.h"
#include "Shared/KeyedListModel.h"

#include <QtQml/qqmlregistration.h>

// The files of the session whose detail sheet is open, in recording order.
class SessionFileListModel : public KeyedListModel<SessionFileRecord, qint64> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The session detail sheet owns it")

public:
    // Roles start at Qt::UserRole, clear of Qt's built-in roles, so the order here fixes each
    // role's number.
    enum Role {
        FileNameRole = Qt::UserRole,
        SymbolRole,
        SizeTextRole,
        HasSizeRole,
        StatusLabelRole,
        StatusToneRole,
        ErrorLineRole,
        HasErrorLineRole,
    };
    Q_ENUM(Role)

    using KeyedListModel::KeyedListModel;

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

protected:
    // Every record without an id maps to the same key, -1.
    [[nodiscard]] qint64 keyOf(const SessionFileRecord &row) const override {
        return row.id.value_or(-1);
    }
    [[nodiscard]] QVariant roleData(const SessionFileRecord &row, int role) const override;
};
