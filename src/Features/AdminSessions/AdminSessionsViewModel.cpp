/*
 * Runs the staff sessions page. One SessionQuery holds the search text, period, upload state, page
 * and page size, and every change to it passes through changeQuery, which signals the properties
 * that read it. A load copies the query, reads a page through listPage and applies it with the
 * page and size it was read for, so the pager follows the rows on screen while the query may
 * already be ahead. A load ticket drops results of superseded loads, and a search waits out a
 * pause on the monotonic clock before loading. It also keeps one detail sheet at a time and runs
 * its file reads, retries and folder link.
 */
#include "Features/AdminSessions/AdminSessionsViewModel.h"

#include "Features/AdminSessions/SessionTexts.h"
#include "Platform/ExternalLinkOpener.h"
#include "Repositories/SessionRepository.h"
#include "Services/GoogleDrive/DriveUploadService.h"

#include <QVariantMap>

#include <algorithm>
#include <array>

namespace {

using PeriodFilter = AdminSessionsViewModel::PeriodFilter;
using UploadFilter = AdminSessionsViewModel::UploadFilter;

// The menus' choices in menu order, each with the query value it stands for.
constexpr std::array<std::pair<PeriodFilter, std::optional<ReportPeriod>>, 4> periodChoices{{
    {PeriodFilter::AllTime, std::nullopt},
    {PeriodFilter::Today, ReportPeriod::today},
    {PeriodFilter::ThisWeek, ReportPeriod::week},
    {PeriodFilter::ThisMonth, ReportPeriod::month},
}};

constexpr std::array<std::pair<UploadFilter, std::optional<SessionUploadState>>, 6> uploadChoices{{
    {UploadFilter::AnyStatus, std::nullopt},
    {UploadFilter::Failed, SessionUploadState::failed},
    {UploadFilter::Uploading, SessionUploadState::uploading},
    {UploadFilter::Waiting, SessionUploadState::pending},
    {UploadFilter::Uploaded, SessionUploadState::uploaded},
    {UploadFilter::NoFiles, SessionUploadState::none},
}};

// The menu choice showing a query value, or the first choice (no filter) when none does.
template <typename Choices, typename Value>
auto filterShowing(const Choices &choices, const Value &value) {
    // The first entry whose query value equals the given one wins; since AllTime and AnyStatus
    // come first with no value, an absent value maps to them.
    for (const auto &[filter, shown] : choices) {
        if (shown == value)
            return filter;
    }
    return choices.front().first;
}

// The query value a menu choice stands for; nullptr for a value the menu does not offer.
template <typename Choices, typename Filter>
auto valueOf(const Choices &choices, Filter filter) -> const
    typename Choices::value_type::second_type * {
    // A linear search whose result points into the constant table rather than holding a copy.
    const auto choice = std::find_if(choices.begin(), choices.end(),
                                     [filter](const auto &entry) { return entry.first == filter; });
    return choice == choices.end() ? nullptr : &choice->second;
}

// One menu entry as the QML menus read it: a map with the keys label and value.
QVariantMap option(const QString &label, const QVariant &value) {
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

QString readFailedText() {
    return QStringLiteral("Couldn't read the sessions.");
}

QString retryFailedText(const QString &name) {
    return QStringLiteral("Couldn't queue ") + name + QStringLiteral("'s files again.");
}

} // namespace

AdminSessionsViewModel::AdminSessionsViewModel(SessionRepository *sessions,
                                               DriveUploadService *uploads,
                                               std::shared_ptr<MonotonicClock> clock,
                                               ExternalLinkOpener *links, QObject *parent)
    : QObject(parent), m_sessions(sessions), m_uploads(uploads), m_clock(std::move(clock)),
      m_links(links), m_items(new SessionListModel(this)) {}

AdminSessionsViewModel::~AdminSessionsViewModel() {
    // Ends a pending search's sleep while the model is still whole.
    m_searchToken.reset();
}

// --- Query fields ---

void AdminSessionsViewModel::changeQuery(SessionQuery query) {
    // An equal query changes nothing and signals nothing.
    if (query == m_query)
        return;
    // Read before the change so that emptyStateChanged fires only when filtering turns on or off,
    // for example when Today is chosen while no other filter is set.
    const bool filteringBefore = isFiltering();
    m_query = std::move(query);
    Q_EMIT queryChanged();
    Q_EMIT pagingChanged();
    if (filteringBefore != isFiltering())
        Q_EMIT emptyStateChanged();
}

// Changes only the query's page; nothing is loaded here, and callers load when they need to.
void AdminSessionsViewModel::setPage(qint64 page) {
    SessionQuery query = m_query;
    query.page = page;
    changeQuery(std::move(query));
}

void AdminSessionsViewModel::setSearchText(const QString &text) {
    if (text == m_query.text)
        return;
    SessionQuery query = m_query;
    query.text = text;
    changeQuery(std::move(query));
    // Runs after the text is stored; it moves to page 0 and starts the paused load.
    searchChanged();
}

PeriodFilter AdminSessionsViewModel::periodFilter() const {
    return filterShowing(periodChoices, m_query.period);
}

void AdminSessionsViewModel::setPeriodFilter(PeriodFilter filter) {
    const auto *period = valueOf(periodChoices, filter);
    // Choosing the period already in force neither resets the page nor reloads.
    if (!period || *period == m_query.period)
        return;
    SessionQuery query = m_query;
    query.period = *period;
    // A different period changes the number of rows, so the query restarts at the first page and
    // loads at once, without a search pause.
    query.page = 0;
    changeQuery(std::move(query));
    startLoad();
}

UploadFilter AdminSessionsViewModel::uploadFilter() const {
    return filterShowing(uploadChoices, m_query.uploadState);
}

void AdminSessionsViewModel::setUploadFilter(UploadFilter filter) {
    const auto *state = valueOf(uploadChoices, filter);
    if (!state || *state == m_query.uploadState)
        return;
    SessionQuery query = m_query;
    query.uploadState = *state;
    query.page = 0;
    changeQuery(std::move(query));
    startLoad();
}

void AdminSessionsViewModel::setPageSize(int size) {
    const auto &offered = SessionQuery::pageSizes;
    // Only sizes listed in SessionQuery::pageSizes are taken; any other number, or the current
    // size, is ignored.
    if (size == m_query.pageSize ||
        std::find(offered.begin(), offered.end(), size) == offered.end())
        return;
    SessionQuery query = m_query;
    query.pageSize = size;
    query.page = 0;
    changeQuery(std::move(query));
    startLoad();
}

QString AdminSessionsViewModel::periodLabel() const {
    return SessionTexts::periodLabel(m_query.period);
}

QString AdminSessionsViewModel::uploadFilterLabel() const {
    return SessionTexts::uploadFilterLabel(m_query.uploadState);
}

bool AdminSessionsViewModel::isFiltering() const {
    // Search text counts only when SessionTexts::searchesText accepts it; any chosen period or
    // upload state counts.
    return SessionTexts::searchesText(m_query.text) || m_query.period.has_value() ||
           m_query.uploadState.has_value();
}

qint64 AdminSessionsViewModel::pageCount() const {
    return SessionTexts::pageCount(m_total, m_query.pageSize);
}

// pageCount uses the query's size, which the next load asks for; shownPageCount uses the size the
// rows on screen were read with, which the pager shows.
qint64 AdminSessionsViewModel::shownPageCount() const {
    return SessionTexts::pageCount(m_total, m_shownPageSize);
}

QString AdminSessionsViewModel::rangeText() const {
    return SessionTexts::rangeText(m_total, m_shownPage, m_shownPageSize,
                                   static_cast<qint64>(items().size()));
}

QString AdminSessionsViewModel::pageText() const {
    // The stored page is zero-based, so page 0 of 3 pages reads "Page 1 of 3".
    return QStringLiteral("Page %1 of %2").arg(m_shownPage + 1).arg(shownPageCount());
}

QVariantList AdminSessionsViewModel::periodOptions() {
    QVariantList options;
    // Built from the choices table, so the menu's order and values match periodFilter's lookup.
    for (const auto &[filter, period] : periodChoices)
        options.append(option(SessionTexts::periodLabel(period), QVariant::fromValue(filter)));
    return options;
}

QVariantList AdminSessionsViewModel::uploadOptions() {
    QVariantList options;
    for (const auto &[filter, state] : uploadChoices)
        options.append(option(SessionTexts::uploadFilterLabel(state), QVariant::fromValue(filter)));
    return options;
}

QVariantList AdminSessionsViewModel::pageSizes() {
    QVariantList sizes;
    // Sizes go to QML as int, the type setPageSize takes.
    for (const qint64 size : SessionQuery::pageSizes)
        sizes.append(option(QString::number(size), static_cast<int>(size)));
    return sizes;
}

QString AdminSessionsViewModel::emptySymbol() const {
    return isFiltering() ? QStringLiteral("magnifyingglass") : QStringLiteral("tray");
}

QString AdminSessionsViewModel::emptyTitle() const {
    // Until the first load ends, whether it succeeds or fails, the empty state reads as loading.
    if (!m_isLoaded)
        return QStringLiteral("Loading\u2026");
    return isFiltering() ? QStringLiteral("No sessions match") : QStringLiteral("No sessions yet");
}

QString AdminSessionsViewModel::emptyMessage() const {
    return isFiltering()
               ? QStringLiteral("Try another name, email or amount, or reset the filters.")
               : QStringLiteral("Sessions appear here after the first customer pays.");
}

// --- Loading ---

void AdminSessionsViewModel::setErrorMessage(const QString &message) {
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

void AdminSessionsViewModel::setLoaded() {
    // Loaded is set once and never cleared, so later loads never bring back the loading text.
    if (m_isLoaded)
        return;
    m_isLoaded = true;
    Q_EMIT isLoadedChanged();
    Q_EMIT emptyStateChanged();
}

// The rows, total, page and page size change together, so the range and pager texts describe the
// same read.
void AdminSessionsViewModel::applyPage(SessionListPage page, const SessionQuery &query) {
    m_items->replaceAll(std::move(page.items));
    m_total = page.total;
    m_shownPage = query.page;
    m_shownPageSize = query.pageSize;
    Q_EMIT resultChanged();
    Q_EMIT pagingChanged();
}

QCoro::Task<DbResult<SessionListPage>> AdminSessionsViewModel::listPage(SessionQuery query) {
    // The current local time and the system calendar go with each read for the period filter; when
    // m_listCall is set it is called instead of the repository.
    const QDateTime now = QDateTime::currentDateTime();
    const ReportCalendar calendar = ReportCalendar::system();
    if (m_listCall)
        return m_listCall(query, now, calendar);
    return m_sessions->list(query, now, calendar);
}

QCoro::Task<> AdminSessionsViewModel::load() {
    QPointer<AdminSessionsViewModel> self(this);
    // Each load takes a new ticket; a later load or a search keystroke raises the counter, and
    // this load then drops its result.
    const quint64 ticket = ++m_loadTicket;
    // The query is copied so the result is applied with the page and size actually read, even if
    // the query changes during the await.
    SessionQuery query = m_query;
    auto reading = listPage(query);
    DbResult<SessionListPage> result = co_await std::move(reading);
    if (!self || ticket != self->m_loadTicket)
        co_return;
    // A failed read keeps the rows already shown and sets the page's error line; the page still
    // counts as loaded.
    if (!result) {
        self->setErrorMessage(readFailedText());
        self->setLoaded();
        co_return;
    }
    // A page past the end can follow a total that shrank; the second read moves to the last page,
    // pageCount() - 1.
    const bool beyondTheEnd = SessionTexts::isPastTheLastPage(
        query.page, static_cast<qint64>(result->items.size()), result->total);
    self->applyPage(std::move(*result), query);
    // The repair moves the query on screen only; a query changed meanwhile loads anyway.
    if (beyondTheEnd && self->m_query == query) {
        // pageCount uses the query's size, which equals query.pageSize here because the two
        // queries were just found equal.
        query.page = self->pageCount() - 1;
        self->setPage(query.page);
        auto rereading = self->listPage(query);
        DbResult<SessionListPage> repaired = co_await std::move(rereading);
        if (!self || ticket != self->m_loadTicket)
            co_return;
        if (!repaired) {
            self->setErrorMessage(readFailedText());
            self->setLoaded();
            co_return;
        }
        self->applyPage(std::move(*repaired), query);
    }
    // Only a fully successful load clears the error line.
    self->setErrorMessage(QString());
    self->setLoaded();
}

void AdminSessionsViewModel::startLoad() {
    auto loading = load();
    Q_UNUSED(loading)
}

void AdminSessionsViewModel::reload() {
    startLoad();
}

void AdminSessionsViewModel::searchChanged() {
    // No load started before the keystroke may apply: it read another search.
    ++m_loadTicket;
    // A new search starts again from the first page.
    setPage(0);
    // A new token cancels the sleep of the search before.
    m_searchToken = std::make_unique<QObject>();
    // The pause runs detached; it ends with its token or with the model.
    auto waiting = debounce(QPointer<QObject>(m_searchToken.get()));
    Q_UNUSED(waiting)
}

QCoro::Task<> AdminSessionsViewModel::debounce(QPointer<QObject> token) {
    QPointer<AdminSessionsViewModel> self(this);
    const std::shared_ptr<MonotonicClock> clock = m_clock;
    // Without a clock a search never loads by itself.
    if (!clock)
        co_return;
    auto sleeping = clock->sleepUntil(clock->now() + searchPause, token.data());
    const bool rested = co_await std::move(sleeping);
    // A false wake means the token was replaced or deleted, so a newer keystroke or a reset does
    // the load.
    if (!rested || !token || !self)
        co_return;
    auto loading = self->load();
    co_await std::move(loading);
}

QCoro::Task<> AdminSessionsViewModel::show(qint64 page) {
    // The page is clamped to the available range: with 5 pages, 7 becomes 4 and -1 becomes 0.
    const qint64 last = pageCount() - 1;
    setPage(std::min(std::max<qint64>(page, 0), last));
    auto loading = load();
    co_await std::move(loading);
}

// From the page on screen, which the pager shows.
void AdminSessionsViewModel::showPreviousPage() {
    auto moving = show(m_shownPage - 1);
    Q_UNUSED(moving)
}

void AdminSessionsViewModel::showNextPage() {
    auto moving = show(m_shownPage + 1);
    Q_UNUSED(moving)
}

void AdminSessionsViewModel::resetFilters() {
    // Starts from a default SessionQuery, so text, period, upload state and page return to their
    // defaults and only the page size is carried over.
    SessionQuery query;
    query.pageSize = m_query.pageSize;
    // The cleared search needs no pause of its own: one load reads the whole reset query.
    m_searchToken.reset();
    changeQuery(std::move(query));
    startLoad();
}

// --- Files and retry ---

QCoro::Task<DbResult<std::vector<SessionFileRecord>>>
AdminSessionsViewModel::files(SessionListItem item) const {
    // Reads by the session's id only; the rest of the item is not used.
    return m_sessions->files(item.record.id);
}

QCoro::Task<> AdminSessionsViewModel::retry(SessionListItem item) {
    QPointer<AdminSessionsViewModel> self(this);
    const QString sessionId = item.record.id;
    // The failure text is built from the customer's name, so a name "Guest" gives "Couldn't queue
    // Guest's files again.".
    const QString failedText = retryFailedText(item.record.name);
    auto resetting = m_sessions->retryUploads(sessionId);
    DbResult<void> reset = co_await std::move(resetting);
    if (!self)
        co_return;
    // A failed reset shows on the page's error line, and the list is not reloaded.
    if (!reset) {
        self->setErrorMessage(failedText);
        co_return;
    }
    // Only queues the session; without a Drive connection it does nothing.
    if (self->m_uploads)
        self->m_uploads->upload(sessionId);
    // The list is reloaded so the row shows the session's upload state after the reset.
    auto loading = self->load();
    co_await std::move(loading);
}

void AdminSessionsViewModel::openDetails(const QString &sessionId) {
    // Only a session on the current page can open; an unknown id is ignored.
    const auto at = m_items->indexOf(sessionId);
    if (!at)
        return;
    // An open sheet is replaced; the old one is deleted on a later event-loop pass, not at once.
    if (m_detail)
        m_detail->deleteLater();
    m_detail = new SessionDetail(items()[static_cast<std::size_t>(*at)], this, this);
    Q_EMIT detailChanged();
}

void AdminSessionsViewModel::closeDetails() {
    if (!m_detail)
        return;
    m_detail->deleteLater();
    m_detail = nullptr;
    Q_EMIT detailChanged();
    // Closing the sheet also starts a fresh load of the list.
    startLoad();
}

void AdminSessionsViewModel::loadDetail(SessionDetail *detail) {
    auto loading = runDetailLoad(QPointer<SessionDetail>(detail));
    Q_UNUSED(loading)
}

void AdminSessionsViewModel::retryDetail(SessionDetail *detail) {
    // A sheet that is already retrying is refused, so each sheet runs at most one retry at a time;
    // runDetailRetry clears the flag after its read.
    if (!detail || detail->isRetrying())
        return;
    detail->setRetrying(true);
    auto retrying = runDetailRetry(QPointer<SessionDetail>(detail));
    Q_UNUSED(retrying)
}

QCoro::Task<> AdminSessionsViewModel::runDetailLoad(QPointer<SessionDetail> detail) {
    if (!detail)
        co_return;
    auto reading = files(detail->item());
    DbResult<std::vector<SessionFileRecord>> read = co_await std::move(reading);
    // The sheet went away meanwhile: nothing to show the files in.
    if (!detail)
        co_return;
    if (read)
        detail->showFiles(std::move(*read));
    else
        detail->showReadFailure();
}

QCoro::Task<> AdminSessionsViewModel::runDetailRetry(QPointer<SessionDetail> detail) {
    QPointer<AdminSessionsViewModel> self(this);
    // The item is copied before the awaits because it is still needed after them, when the sheet
    // may be gone.
    const SessionListItem item = detail->item();
    auto retrying = retry(item);
    co_await std::move(retrying);
    if (!self || !detail)
        co_return;
    // After the retry the files are read again; a failed read keeps those shown.
    auto reading = self->files(item);
    DbResult<std::vector<SessionFileRecord>> read = co_await std::move(reading);
    if (!detail)
        co_return;
    if (read)
        detail->showFiles(std::move(*read));
    else
        detail->showReadFailure();
    // The flag is cleared only on this path, after both the retry and the read.
    detail->setRetrying(false);
}

void AdminSessionsViewModel::openDriveFolder(SessionDetail *detail) {
    auto opening = runOpenLink(QPointer<SessionDetail>(detail));
    Q_UNUSED(opening)
}

QCoro::Task<> AdminSessionsViewModel::runOpenLink(QPointer<SessionDetail> detail) {
    if (!detail || !detail->hasDriveFolder())
        co_return;
    // With no link opener, or when opening fails, the sheet is told to show its fallback.
    bool opened = false;
    if (m_links) {
        auto opening = m_links->open(detail->driveFolderUrl());
        opened = co_await std::move(opening);
    }
    // The sheet is checked again because it may have closed during the await.
    if (detail && !opened)
        detail->setLinkFallback(true);
}
