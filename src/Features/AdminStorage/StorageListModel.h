#pragma once

#include "Features/AdminStorage/StorageRow.h"
#include "Shared/KeyedListModel.h"

#include <QtQml/qqmlregistration.h>

// The storage table: one row per stored session, newest first, with its cells' texts and the
// trash button's label.
class StorageListModel : public KeyedListModel<StorageRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The storage page's model owns it")

public:
    enum Role {
        SessionIdRole = Qt::UserRole,
        NameRole,
        DateTextRole,
        FilesTextRole,
        SizeTextRole,
        DeleteLabelRole,
    };
    Q_ENUM(Role)

    using KeyedListModel::KeyedListModel;

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

protected:
    [[nodiscard]] QString keyOf(const StorageRow &row) const override { return row.session.id; }
    [[nodiscard]] QVariant roleData(const StorageRow &row, int role) const override;
};
