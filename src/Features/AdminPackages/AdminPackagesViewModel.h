#pragma once

#include "Database/DatabaseError.h"
#include "Database/Records/SessionConfigRecord.h"
#include "Features/AdminPackages/PackageForm.h"
#include "Features/AdminPackages/PackageListModel.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class SessionConfigRepository;

// The staff Packages page: the packages in duration order, the page's one error line, the
// add/edit sheet that is open and the package waiting for delete confirmation. Saves and
// deletes run here, not in their sheet or alert, so closing either mid-way still stores and
// reloads. One model per visit of the page.
class AdminPackagesViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The admin shell builds it with the container's packages")

    Q_PROPERTY(PackageListModel *packages READ packageList CONSTANT)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY isLoadedChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY contentChanged)
    Q_PROPERTY(bool showsTable READ showsTable NOTIFY contentChanged)
    // The open add/edit sheet; null while none is open.
    Q_PROPERTY(PackageForm *form READ form NOTIFY formChanged)
    Q_PROPERTY(bool isConfirmingDelete READ isConfirmingDelete NOTIFY deletingChanged)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY deletingChanged)

public:
    // `repository` must outlive the model.
    explicit AdminPackagesViewModel(SessionConfigRepository *repository, QObject *parent = nullptr);
    ~AdminPackagesViewModel() override;

    [[nodiscard]] const std::vector<SessionConfigRecord> &packages() const {
        return m_packages->rows();
    }
    [[nodiscard]] PackageListModel *packageList() const { return m_packages; }
    [[nodiscard]] bool isLoaded() const { return m_isLoaded; }
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }
    [[nodiscard]] bool hasError() const { return !m_errorMessage.isEmpty(); }
    [[nodiscard]] bool showsEmptyState() const { return m_isLoaded && packages().empty(); }
    [[nodiscard]] bool showsTable() const { return !packages().empty(); }
    [[nodiscard]] PackageForm *form() const { return m_form; }
    [[nodiscard]] bool isConfirmingDelete() const { return m_deleting.has_value(); }
    [[nodiscard]] QString deleteMessage() const;
    [[nodiscard]] const std::optional<SessionConfigRecord> &deleting() const { return m_deleting; }

    // Reads the packages again; a failure keeps the list and sets the error line.
    QCoro::Task<> load();
    // Stores a new or changed package, then reloads; the store's failure is handed back and
    // changes nothing here.
    QCoro::Task<DbResult<void>> save(SessionConfigRecord record);
    // Deletes the package (one already gone counts as deleted), then reloads; a failure sets
    // the error line.
    QCoro::Task<> remove(SessionConfigRecord record);

    // The page came on screen.
    Q_INVOKABLE void reload();
    // Opens the sheet on a new draft, or on the listed package with that id.
    Q_INVOKABLE void startNew();
    Q_INVOKABLE void startEdit(const QString &packageId);
    // The sheet closed by any path; a save it started still ends.
    Q_INVOKABLE void closeForm();
    // The sheet's primary button: shows the fields' errors, and stores a valid draft.
    Q_INVOKABLE void saveForm();
    // The trash button asks for confirmation; the alert's buttons answer.
    Q_INVOKABLE void askDelete(const QString &packageId);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();

Q_SIGNALS:
    void isLoadedChanged();
    void errorMessageChanged();
    void contentChanged();
    void formChanged();
    void deletingChanged();

private:
    QCoro::Task<> runFormSave(QPointer<PackageForm> form, SessionConfigRecord record);
    [[nodiscard]] std::optional<SessionConfigRecord> listed(const QString &packageId) const;
    void openForm(PackageDraft draft);
    void setErrorMessage(const QString &message);
    void setLoaded();

    SessionConfigRepository *m_repository;
    PackageListModel *m_packages;
    bool m_isLoaded = false;
    QString m_errorMessage;
    QPointer<PackageForm> m_form;
    std::optional<SessionConfigRecord> m_deleting;
};
