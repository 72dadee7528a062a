#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// The staff dashboard's figures.
struct DashboardStats {
    struct RecentSession {
        QString id;
        QString name;
        QString email;
        std::optional<QString> frameName;
        qint64 totalPaid = 0;
        qint64 photoCount = 0; // per-slot photos only
        std::optional<qint64> rating;
        QDateTime createdAt;

        friend bool operator==(const RecentSession &, const RecentSession &) = default;
    };

    qint64 totalSessions = 0;
    qint64 sessionsToday = 0;
    qint64 totalRevenue = 0;
    std::optional<double> averageRating; // absent while no session is rated
    std::vector<RecentSession> recent;   // newest first

    friend bool operator==(const DashboardStats &, const DashboardStats &) = default;
};
