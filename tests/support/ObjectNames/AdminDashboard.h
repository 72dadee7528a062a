/*
 * objectName strings that the admin dashboard's QML and its tests both use, each spelling its own
 * identifier. Most name one item; the recent cell names repeat on every row of the recent table,
 * so a test tells rows apart by position, and the period segments are built from a prefix and an
 * index.
 */
#pragma once

// objectNames of the admin dashboard.
namespace ObjectNames::AdminDashboard {
inline constexpr char adminDashboard[] = "adminDashboard";
inline constexpr char averageRatingCard[] = "averageRatingCard";
inline constexpr char chartCard[] = "chartCard";
inline constexpr char dashboardError[] = "dashboardError";
inline constexpr char periodPicker[] = "periodPicker";
inline constexpr char periodTotals[] = "periodTotals";
inline constexpr char recentCard[] = "recentCard";
inline constexpr char recentEmpty[] = "recentEmpty";
inline constexpr char recentEmptyTitle[] = "recentEmptyTitle";
// Every row's cells carry these names.
inline constexpr char recentName[] = "recentName";
inline constexpr char recentEmail[] = "recentEmail";
inline constexpr char recentFrame[] = "recentFrame";
inline constexpr char recentPaid[] = "recentPaid";
inline constexpr char recentPhotos[] = "recentPhotos";
inline constexpr char recentRating[] = "recentRating";
inline constexpr char recentTime[] = "recentTime";
inline constexpr char recentTable[] = "recentTable";
inline constexpr char refreshButton[] = "refreshButton";
inline constexpr char sessionsAxis[] = "sessionsAxis";
inline constexpr char sessionsChart[] = "sessionsChart";
inline constexpr char sessionsTodayCard[] = "sessionsTodayCard";
inline constexpr char statCards[] = "statCards";
inline constexpr char totalRevenueCard[] = "totalRevenueCard";
inline constexpr char totalSessionsCard[] = "totalSessionsCard";
inline constexpr char viewAllButton[] = "viewAllButton";

// The picker's segments: "periodSegment" and the period's index (0 today, 1 week, 2 month).
inline constexpr char periodSegmentPrefix[] = "periodSegment";
} // namespace ObjectNames::AdminDashboard
