#pragma once

#include "Shared/KeyedListModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

// One package card as the package screen shows it, texts formatted.
struct PackageCard {
    QString id;
    QString title;
    QString duration;
    QString price;
    bool isSelected = false;

    friend bool operator==(const PackageCard &, const PackageCard &) = default;
};

// The cards of the page on show, known by package id, so a card keeps its delegate when the
// selection moves.
class PackageCardListModel : public KeyedListModel<PackageCard> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The package screen's model owns it")

public:
    enum Role {
        IdRole = Qt::UserRole,
        TitleRole,
        DurationRole,
        PriceRole,
        IsSelectedRole,
    };
    Q_ENUM(Role)

    using KeyedListModel::KeyedListModel;

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

protected:
    [[nodiscard]] QString keyOf(const PackageCard &row) const override { return row.id; }
    [[nodiscard]] QVariant roleData(const PackageCard &row, int role) const override;
};
