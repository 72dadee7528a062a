#pragma once

#include "Repositories/DashboardStats.h"
#include "Shared/KeyedListModel.h"

#include <QtQml/qqmlregistration.h>

// The dashboard's newest sessions as the recent table shows them, every cell's text made
// here: "–" for a missing frame or rating, Rupiah amounts, the locale's date and time.
class RecentSessionListModel : public KeyedListModel<DashboardStats::RecentSession> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The dashboard's model owns it")

public:
    enum Role {
        NameRole = Qt::UserRole,
        EmailRole,
        FrameRole,
        PaidRole,
        PhotosRole,
        RatingRole,
        TimeRole,
    };
    Q_ENUM(Role)

    using KeyedListModel::KeyedListModel;

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The cell texts of one session.
    [[nodiscard]] static QString frameText(const DashboardStats::RecentSession &session);
    [[nodiscard]] static QString ratingText(const DashboardStats::RecentSession &session);
    [[nodiscard]] static QString timeText(const QDateTime &createdAt, const QLocale &locale);

protected:
    [[nodiscard]] QString keyOf(const DashboardStats::RecentSession &row) const override {
        return row.id;
    }
    [[nodiscard]] QVariant roleData(const DashboardStats::RecentSession &row,
                                    int role) const override;
};
