/*
 * Drives the package step. load reads packages from the repository, and finishLoad stores them and
 * repairs the selection and the page. refreshCards rebuilds the card model from the current page
 * after any change to the page, the list or the selection. The selection is kept by id, so it
 * survives a reload while that package is still listed.
 */
#include "Features/Duration/DurationViewModel.h"

#include "Features/SessionFlow/SessionFlowStore.h"
#include "Repositories/SessionConfigRepository.h"
#include "Shared/Formatting.h"
#include "Shared/SessionStep.h"

namespace {

SessionConfigSnapshot snapshotOf(const SessionConfigRecord &record) {
    return {record.id, record.label, record.durationSeconds, record.basePrice,
            record.extraPhotoPrice};
}

} // namespace

DurationViewModel::DurationViewModel(SessionFlowStore *flow,
                                     const SessionConfigRepository *repository, QObject *parent)
    : QObject(parent), m_flow(flow), m_repository(repository) {
    // Preselects the package already in the session, so returning to this step shows it chosen.
    if (const auto &state = m_flow->state(); state && state->sessionConfig)
        m_selectedId = state->sessionConfig->id;
}

void DurationViewModel::setPage(int page) {
    // A refused page changes nothing and emits nothing; lastPage is at least 0, since pageCount
    // never drops below 1.
    if (page == m_page || page < 0 || page > lastPage())
        return;
    m_page = page;
    refreshCards();
    Q_EMIT pageChanged();
}

int DurationViewModel::pageCount() const {
    const int n = static_cast<int>(m_configs.size());
    // Ceiling division: 7 packages make (7 + 2) / 3 = 3 pages, and no packages still make one
    // page, so page 0 stays valid.
    return n > 0 ? (n + pageSize - 1) / pageSize : 1;
}

std::vector<SessionConfigRecord> DurationViewModel::visibleConfigs() const {
    const std::size_t n = m_configs.size();
    // Both ends are clamped to the list, so page 2 of 7 packages yields only index 6, and a page
    // past the end yields nothing.
    const std::size_t start = std::min(n, static_cast<std::size_t>(m_page) * pageSize);
    const std::size_t end = std::min(n, start + pageSize);
    return {m_configs.begin() + static_cast<std::ptrdiff_t>(start),
            m_configs.begin() + static_cast<std::ptrdiff_t>(end)};
}

std::optional<int> DurationViewModel::selectedIndex() const {
    if (!m_selectedId)
        return std::nullopt;
    for (std::size_t i = 0; i < m_configs.size(); ++i) {
        if (m_configs[i].id == *m_selectedId)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

bool DurationViewModel::canContinue() const {
    return selectedIndex().has_value();
}

QString DurationViewModel::noticeTitle() const {
    return m_loadFailed ? QStringLiteral("Paket tidak bisa dimuat")
                        : QStringLiteral("Belum ada paket");
}

KilapoTone DurationViewModel::noticeTone() const {
    return m_loadFailed ? KilapoTone::Error : KilapoTone::Warning;
}

QString DurationViewModel::noticeMessage() {
    return QStringLiteral("Minta bantuan admin untuk menyiapkan paket sesi.");
}

QString DurationViewModel::cardEyebrow() {
    return QStringLiteral("Paket sesi");
}

QString DurationViewModel::cardNote() {
    return QStringLiteral("1 cetak + salinan digital");
}

QString DurationViewModel::stepTitle() {
    return title(SessionStep::duration);
}

QCoro::Task<> DurationViewModel::load() {
    QPointer<DurationViewModel> self(this);
    auto read = m_repository->listByDuration();
    auto result = co_await std::move(read);
    // The model may have been destroyed during the read; the guard keeps finishLoad from running
    // on it.
    if (!self)
        co_return;
    if (result)
        finishLoad(std::move(*result));
    else
        finishLoad(std::nullopt);
}

void DurationViewModel::startLoading() {
    load();
}

void DurationViewModel::finishLoad(std::optional<std::vector<SessionConfigRecord>> configs) {
    const bool failed = !configs.has_value();
    // A failed read leaves an empty list, which makes showsNotice true once loaded and switches
    // noticeTitle and noticeTone to the failure wording.
    m_configs = failed ? std::vector<SessionConfigRecord>{} : std::move(*configs);
    m_loadFailed = failed;
    if (m_selectedId) {
        if (const auto at = selectedIndex())
            m_page = *at / pageSize;
        else
            m_selectedId.reset();
    }
    // Clamped in case the list shrank below a page kept from before.
    m_page = std::min(m_page, lastPage());
    m_isLoaded = true;
    refreshCards();
    Q_EMIT configsChanged();
    Q_EMIT pageChanged();
    Q_EMIT selectionChanged();
    Q_EMIT loadedChanged();
}

void DurationViewModel::select(const QString &id) {
    if (m_selectedId == id)
        return;
    m_selectedId = id;
    refreshCards();
    Q_EMIT selectionChanged();
}

void DurationViewModel::confirmSelection() {
    const auto at = selectedIndex();
    if (!at || !m_flow)
        return;
    const SessionConfigSnapshot snapshot = snapshotOf(m_configs[static_cast<std::size_t>(*at)]);
    // The session gets a copy of the package's fields, and only then does the flow move past the
    // duration step. Without a selection or a flow store, nothing happens.
    m_flow->updateState([&](SessionState &state) { state.sessionConfig = snapshot; });
    m_flow->advance(SessionStep::duration);
}

void DurationViewModel::refreshCards() {
    std::vector<PackageCard> cards;
    for (const SessionConfigRecord &config : visibleConfigs()) {
        cards.push_back({config.id, config.label, formatSessionDuration(config.durationSeconds),
                         formatRupiah(config.basePrice), m_selectedId == config.id});
    }
    m_cards.replaceAll(std::move(cards));
}
