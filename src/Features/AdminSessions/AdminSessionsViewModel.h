#pragma once

#include "Database/DatabaseError.h"
#include "Features/AdminSessions/SessionDetail.h"
#include "Features/AdminSessions/SessionListModel.h"
#include "Platform/MonotonicClock.h"
#include "Repositories/ReportCalendar.h"
#include "Repositories/SessionListPage.h"
#include "Repositories/SessionQuery.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DriveUploadService;
class ExternalLinkOpener;
class SessionRepository;

// The staff Sessions page: one page of the session search with the number of all matches,
// the query (search text, period, upload state, page, page size), the page's one error line
// and the detail sheet that is open, with its files and the retry of its failed uploads.
//
// Loads may overlap (Refresh, filters, paging, the debounced search); only the newest one
// started applies its result, and a keystroke in the search supersedes every load started
// before it at once. The range and the pager always describe the rows shown: they follow the
// page those rows were read for, also while a new search waits for its pause.
// A query field changed to the value it holds changes nothing and loads nothing. One model
// per visit of the page.
class AdminSessionsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The admin shell builds it with the container's sessions and uploads")

    Q_PROPERTY(SessionListModel *items READ itemList CONSTANT)
    Q_PROPERTY(qint64 total READ total NOTIFY resultChanged)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY isLoadedChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY queryChanged)
    Q_PROPERTY(PeriodFilter period READ periodFilter WRITE setPeriodFilter NOTIFY queryChanged)
    Q_PROPERTY(
        UploadFilter uploadFilter READ uploadFilter WRITE setUploadFilter NOTIFY queryChanged)
    Q_PROPERTY(int pageSize READ pageSize WRITE setPageSize NOTIFY queryChanged)
    Q_PROPERTY(int page READ page NOTIFY queryChanged)
    Q_PROPERTY(QString periodLabel READ periodLabel NOTIFY queryChanged)
    Q_PROPERTY(QString uploadFilterLabel READ uploadFilterLabel NOTIFY queryChanged)
    Q_PROPERTY(bool isFiltering READ isFiltering NOTIFY queryChanged)
    Q_PROPERTY(qint64 pageCount READ pageCount NOTIFY pagingChanged)
    Q_PROPERTY(QString rangeText READ rangeText NOTIFY pagingChanged)
    Q_PROPERTY(QString pageText READ pageText NOTIFY pagingChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY pagingChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY pagingChanged)
    // The menus' choices, each {label, value}, in menu order.
    Q_PROPERTY(QVariantList periodOptions READ periodOptions CONSTANT)
    Q_PROPERTY(QVariantList uploadOptions READ uploadOptions CONSTANT)
    Q_PROPERTY(QVariantList pageSizes READ pageSizes CONSTANT)
    // The empty list card: symbol, title and message by whether a filter is on.
    Q_PROPERTY(QString emptySymbol READ emptySymbol NOTIFY emptyStateChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY emptyStateChanged)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY emptyStateChanged)
    // The open detail sheet; null while none is open.
    Q_PROPERTY(SessionDetail *detail READ detail NOTIFY detailChanged)

public:
    enum class PeriodFilter { AllTime, Today, ThisWeek, ThisMonth };
    Q_ENUM(PeriodFilter)
    enum class UploadFilter { AnyStatus, Failed, Uploading, Waiting, Uploaded, NoFiles };
    Q_ENUM(UploadFilter)

    // How the model reads one page; tests put a slower reader in its place.
    using ListCall = std::function<QCoro::Task<DbResult<SessionListPage>>(
        const SessionQuery &, const QDateTime &, const ReportCalendar &)>;

    static constexpr std::chrono::milliseconds searchPause{300};

    // `sessions`, `uploads` and `links` must outlive the model; the debounce sleeps on
    // `clock`. Without `links` every Drive link shows as a QR code.
    AdminSessionsViewModel(SessionRepository *sessions, DriveUploadService *uploads,
                           std::shared_ptr<MonotonicClock> clock,
                           ExternalLinkOpener *links = nullptr, QObject *parent = nullptr);
    ~AdminSessionsViewModel() override;

    void setListCall(ListCall call) { m_listCall = std::move(call); }

    [[nodiscard]] const std::vector<SessionListItem> &items() const { return m_items->rows(); }
    [[nodiscard]] SessionListModel *itemList() const { return m_items; }
    [[nodiscard]] qint64 total() const { return m_total; }
    [[nodiscard]] bool isLoaded() const { return m_isLoaded; }
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }
    [[nodiscard]] bool hasError() const { return !m_errorMessage.isEmpty(); }
    [[nodiscard]] const SessionQuery &query() const { return m_query; }

    [[nodiscard]] QString searchText() const { return m_query.text; }
    // A real change restarts the debounced search on page 0.
    void setSearchText(const QString &text);
    [[nodiscard]] PeriodFilter periodFilter() const;
    // A real change of a filter or the page size goes to page 0 and loads.
    void setPeriodFilter(PeriodFilter filter);
    [[nodiscard]] UploadFilter uploadFilter() const;
    void setUploadFilter(UploadFilter filter);
    [[nodiscard]] int pageSize() const { return static_cast<int>(m_query.pageSize); }
    void setPageSize(int size);
    [[nodiscard]] int page() const { return static_cast<int>(m_query.page); }
    [[nodiscard]] QString periodLabel() const;
    [[nodiscard]] QString uploadFilterLabel() const;
    [[nodiscard]] bool isFiltering() const;
    [[nodiscard]] qint64 pageCount() const;
    [[nodiscard]] QString rangeText() const;
    // "Page 2 of 3".
    [[nodiscard]] QString pageText() const;
    [[nodiscard]] bool canGoBack() const { return m_shownPage > 0; }
    [[nodiscard]] bool canGoForward() const { return m_shownPage + 1 < shownPageCount(); }
    [[nodiscard]] static QVariantList periodOptions();
    [[nodiscard]] static QVariantList uploadOptions();
    [[nodiscard]] static QVariantList pageSizes();
    [[nodiscard]] QString emptySymbol() const;
    [[nodiscard]] QString emptyTitle() const;
    [[nodiscard]] QString emptyMessage() const;
    [[nodiscard]] SessionDetail *detail() const { return m_detail; }

    // Reads the page the query describes and the number of matches. A page beyond the end
    // (sessions removed meanwhile) moves to the last page and reads once more.
    QCoro::Task<> load();
    // Page 0, and one load once the search text has rested for searchPause.
    void searchChanged();
    // Moves to `page`, kept within the pages the current total fills, and loads.
    QCoro::Task<> show(qint64 page);
    // The stored files of a listed session; a failure reaches the caller.
    QCoro::Task<DbResult<std::vector<SessionFileRecord>>> files(SessionListItem item) const;
    // Puts the session's failed files back in the queue, asks for their upload and reloads;
    // a failure sets the error line and queues nothing.
    QCoro::Task<> retry(SessionListItem item);

    // The page came on screen, or Refresh.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void showPreviousPage();
    Q_INVOKABLE void showNextPage();
    // Clears the search and filters, keeping the page size, and loads page 0.
    Q_INVOKABLE void resetFilters();
    // Opens the detail sheet of a listed session.
    Q_INVOKABLE void openDetails(const QString &sessionId);
    // The sheet went away by any path: the list reloads, so a retry made there shows.
    Q_INVOKABLE void closeDetails();

    // The sheet's operations; they end whatever becomes of the sheet.
    void loadDetail(SessionDetail *detail);
    void retryDetail(SessionDetail *detail);
    void openDriveFolder(SessionDetail *detail);

Q_SIGNALS:
    void resultChanged();
    void isLoadedChanged();
    void errorMessageChanged();
    void queryChanged();
    void pagingChanged();
    void emptyStateChanged();
    void detailChanged();

private:
    QCoro::Task<> debounce(QPointer<QObject> token);
    QCoro::Task<DbResult<SessionListPage>> listPage(SessionQuery query);
    QCoro::Task<> runDetailLoad(QPointer<SessionDetail> detail);
    QCoro::Task<> runDetailRetry(QPointer<SessionDetail> detail);
    QCoro::Task<> runOpenLink(QPointer<SessionDetail> detail);
    void startLoad();
    // The rows and total read for `query`.
    void applyPage(SessionListPage page, const SessionQuery &query);
    [[nodiscard]] qint64 shownPageCount() const;
    void setPage(qint64 page);
    void changeQuery(SessionQuery query);
    void setErrorMessage(const QString &message);
    void setLoaded();

    SessionRepository *m_sessions;
    QPointer<DriveUploadService> m_uploads;
    std::shared_ptr<MonotonicClock> m_clock;
    ExternalLinkOpener *m_links;
    ListCall m_listCall;

    SessionListModel *m_items;
    qint64 m_total = 0;
    bool m_isLoaded = false;
    QString m_errorMessage;
    SessionQuery m_query;
    // The page and page size the rows on screen were read for.
    qint64 m_shownPage = 0;
    qint64 m_shownPageSize = m_query.pageSize;
    // Counts loads started; a load applies its result only while it is the newest.
    quint64 m_loadTicket = 0;
    // The pending debounced search; destroying it cancels the search's sleep.
    std::unique_ptr<QObject> m_searchToken;
    QPointer<SessionDetail> m_detail;
};
