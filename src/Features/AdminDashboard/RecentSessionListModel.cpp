/*
 * Gives the table of recent sessions its cell texts, one role per column. The base KeyedListModel
 * keys the rows by session id and asks roleData for each cell.
 */
#include "Features/AdminDashboard/RecentSessionListModel.h"

#include "Features/AdminDashboard/DashboardText.h"
#include "Shared/Formatting.h"

#include <QLocale>

QHash<int, QByteArray> RecentSessionListModel::roleNames() const {
    return {{NameRole, "name"}, {EmailRole, "email"},   {FrameRole, "frame"},
            {PaidRole, "paid"}, {PhotosRole, "photos"}, {RatingRole, "rating"},
            {TimeRole, "time"}};
}

QString RecentSessionListModel::frameText(const DashboardStats::RecentSession &session) {
    // A session without a frame shows the en dash.
    return session.frameName.value_or(DashboardText::missing());
}

QString RecentSessionListModel::ratingText(const DashboardStats::RecentSession &session) {
    if (!session.rating)
        return DashboardText::missing();
    // A rating of 4 shows as "4/5"; no rating shows the en dash.
    return QString::number(*session.rating) + QStringLiteral("/5");
}

namespace {

// The text with no-break spaces, so a line is never broken inside it.
QString unbroken(QString text) {
    return text.replace(QLatin1Char(' '), QChar::Nbsp);
}

} // namespace

QString RecentSessionListModel::timeText(const QDateTime &createdAt, const QLocale &locale) {
    // Converted to local time before the date and the time are read from it.
    const QDateTime local = createdAt.toLocalTime();
    // Where the column is too narrow for both, the time goes whole under the date.
    return unbroken(DashboardText::abbreviatedDate(local.date(), locale)) + QLatin1Char(' ') +
           unbroken(locale.toString(local.time(), QLocale::ShortFormat));
}

QVariant RecentSessionListModel::roleData(const DashboardStats::RecentSession &row,
                                          int role) const {
    switch (role) {
    case NameRole:
        return row.name;
    case EmailRole:
        return row.email;
    case FrameRole:
        return frameText(row);
    case PaidRole:
        return formatRupiah(row.totalPaid);
    case PhotosRole:
        return QString::number(row.photoCount);
    case RatingRole:
        return ratingText(row);
    case TimeRole:
        // Uses the default locale at each read, so both the date and the clock format follow it.
        return timeText(row.createdAt, QLocale());
    default:
        // Unknown roles get an empty QVariant.
        return {};
    }
}
