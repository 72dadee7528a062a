/*
 * Backs the admin packages page: load reads the packages ordered by duration into the
 * PackageListModel, and save and remove write through SessionConfigRepository, a successful change
 * being followed by a fresh read. The edit sheet is a PackageForm child made by openForm and
 * dropped by closeForm; only one is current, and runFormSave checks the form is still that one
 * before closing it. Deletion takes two steps: askDelete remembers the listed record for the
 * confirmation text, and confirmDelete clears it and then runs remove.
 */
#include "Features/AdminPackages/AdminPackagesViewModel.h"

#include "Repositories/SessionConfigRepository.h"

namespace {

QString deleteFailedText(const QString &label) {
    return QStringLiteral("Couldn't delete \u201C") + label + QStringLiteral("\u201D.");
}

} // namespace

AdminPackagesViewModel::AdminPackagesViewModel(SessionConfigRepository *repository, QObject *parent)
    : QObject(parent), m_repository(repository), m_packages(new PackageListModel(this)) {}

AdminPackagesViewModel::~AdminPackagesViewModel() = default;

QString AdminPackagesViewModel::deleteMessage() const {
    if (!m_deleting)
        return {};
    return QStringLiteral("\u201C") + m_deleting->label +
           QStringLiteral("\u201D will no longer be offered. Past sessions keep its name. This "
                          "can't be undone.");
}

void AdminPackagesViewModel::setErrorMessage(const QString &message) {
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

// Fires its signals only on the first load; later loads emit contentChanged themselves.
void AdminPackagesViewModel::setLoaded() {
    if (m_isLoaded)
        return;
    m_isLoaded = true;
    Q_EMIT isLoadedChanged();
    Q_EMIT contentChanged();
}

QCoro::Task<> AdminPackagesViewModel::load() {
    QPointer<AdminPackagesViewModel> self(this);
    auto reading = m_repository->listByDuration();
    DbResult<std::vector<SessionConfigRecord>> result = co_await std::move(reading);
    if (!self)
        co_return;
    // A failed read keeps the rows already shown, sets the error line and still marks the page
    // loaded so it leaves its loading state.
    if (!result) {
        setErrorMessage(QStringLiteral("Couldn't read the packages."));
        setLoaded();
        co_return;
    }
    m_packages->replaceAll(std::move(*result));
    Q_EMIT contentChanged();
    // A successful read clears any earlier error line, including a delete failure.
    setErrorMessage(QString());
    setLoaded();
}

QCoro::Task<DbResult<void>> AdminPackagesViewModel::save(SessionConfigRecord record) {
    QPointer<AdminPackagesViewModel> self(this);
    auto storing = m_repository->save(record);
    DbResult<void> stored = co_await std::move(storing);
    // A failed store skips the reload; if the model is gone the result is still returned to
    // whoever awaits it.
    if (!stored || !self)
        co_return stored;
    auto reloading = self->load();
    co_await std::move(reloading);
    co_return stored;
}

QCoro::Task<> AdminPackagesViewModel::remove(SessionConfigRecord record) {
    QPointer<AdminPackagesViewModel> self(this);
    auto deleting = m_repository->deleteById(record.id);
    DbResult<bool> deleted = co_await std::move(deleting);
    if (!self)
        co_return;
    if (!deleted) {
        self->setErrorMessage(deleteFailedText(record.label));
        co_return;
    }
    auto reloading = self->load();
    co_await std::move(reloading);
}

void AdminPackagesViewModel::reload() {
    auto loading = load();
    Q_UNUSED(loading)
}

std::optional<SessionConfigRecord> AdminPackagesViewModel::listed(const QString &packageId) const {
    // Looks only among the rows of the last load, so an unknown id gives nullopt and startEdit and
    // askDelete do nothing.
    if (const auto at = m_packages->indexOf(packageId))
        return packages()[static_cast<std::size_t>(*at)];
    return std::nullopt;
}

void AdminPackagesViewModel::openForm(PackageDraft draft) {
    // deleteLater defers the deletion to the event loop, so code still running against the old
    // form in this turn can finish.
    if (m_form)
        m_form->deleteLater();
    m_form = new PackageForm(std::move(draft), this);
    Q_EMIT formChanged();
}

void AdminPackagesViewModel::startNew() {
    openForm(PackageDraft::fresh());
}

void AdminPackagesViewModel::startEdit(const QString &packageId) {
    if (const auto record = listed(packageId))
        openForm(PackageDraft::from(*record));
}

void AdminPackagesViewModel::closeForm() {
    if (!m_form)
        return;
    m_form->deleteLater();
    m_form = nullptr;
    Q_EMIT formChanged();
}

void AdminPackagesViewModel::saveForm() {
    if (!m_form || m_form->isSaving())
        return;
    m_form->showErrors();
    // Read once: a new draft makes a fresh id at every reading.
    const std::optional<SessionConfigRecord> record = m_form->draft().record();
    if (!record)
        return;
    // While the form is marked saving, a second saveForm returns at the top until runFormSave
    // clears the mark.
    m_form->setSaving(true);
    auto saving = runFormSave(m_form, *record);
    Q_UNUSED(saving)
}

QCoro::Task<> AdminPackagesViewModel::runFormSave(QPointer<PackageForm> form,
                                                  SessionConfigRecord record) {
    QPointer<AdminPackagesViewModel> self(this);
    auto saving = save(std::move(record));
    DbResult<void> saved = co_await std::move(saving);
    // A sheet closed meanwhile is gone; the package is stored and the list reloaded anyway.
    if (!self || !form)
        co_return;
    // Example: a save finishing on the current sheet closes it; if the user opened another sheet
    // meanwhile, the old form stays alive and only has its saving mark cleared below.
    if (saved && self->m_form == form) {
        self->closeForm();
        co_return;
    }
    // Only a failure sets the sheet's error line; a success on a form no longer current just ends
    // its saving state.
    if (!saved)
        form->setErrorMessage(QStringLiteral("Couldn't save the package. Try again."));
    form->setSaving(false);
}

void AdminPackagesViewModel::askDelete(const QString &packageId) {
    const auto record = listed(packageId);
    if (!record)
        return;
    m_deleting = record;
    Q_EMIT deletingChanged();
}

void AdminPackagesViewModel::confirmDelete() {
    if (!m_deleting)
        return;
    // Copied before cancelDelete resets m_deleting, which closes the confirmation before the
    // delete starts.
    const SessionConfigRecord record = *m_deleting;
    cancelDelete();
    auto deleting = remove(record);
    Q_UNUSED(deleting)
}

void AdminPackagesViewModel::cancelDelete() {
    if (!m_deleting)
        return;
    m_deleting.reset();
    Q_EMIT deletingChanged();
}
