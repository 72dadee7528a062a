/*
 * Declares the packages table as a keyed list of stored packages, keyed by package id, with one
 * role for each cell text a row exposes.
 */
#pragma once

#include "Database/Records/SessionConfigRecord.h"
#include "Shared/KeyedListModel.h"

#include <QtQml/qqmlregistration.h>

// The packages table: one row per package with its cells' texts.
class PackageListModel : public KeyedListModel<SessionConfigRecord> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The packages page's model owns it")

public:
    enum Role {
        // Roles begin at Qt::UserRole so they stay clear of Qt's own item roles.
        PackageIdRole = Qt::UserRole,
        LabelRole,
        DurationTextRole,
        BasePriceTextRole,
        ExtraPriceTextRole,
        EditLabelRole,
        DeleteLabelRole,
    };
    Q_ENUM(Role)

    using KeyedListModel::KeyedListModel;

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

protected:
    // The id is the key the base model matches rows by.
    [[nodiscard]] QString keyOf(const SessionConfigRecord &row) const override { return row.id; }
    [[nodiscard]] QVariant roleData(const SessionConfigRecord &row, int role) const override;
};
