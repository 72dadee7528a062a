#pragma once

#include "Features/AdminStorage/StorageListModel.h"
#include "Features/AdminStorage/StorageRow.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class FileStore;
class SessionRepository;

// The staff Storage page: every session whose storage folder is recorded, with the files in
// that folder and their size, the totals, the page's one error line and the row waiting for
// delete confirmation. One model per visit of the page.
//
// A load reads the sessions, then measures their folders one after another off the GUI
// thread, and only then replaces the rows in one step: the table and the totals change once
// per load. Loads are not serialised; the one that finishes last decides what is shown.
class AdminStorageViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The admin shell builds it with the container's sessions and files")

    Q_PROPERTY(StorageListModel *rows READ rowList CONSTANT)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY isLoadedChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged)
    Q_PROPERTY(bool showsTable READ showsTable NOTIFY contentChanged)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY contentChanged)
    // The three cards' values: sessions and files as plain numbers, the size in file units.
    Q_PROPERTY(QString sessionCountText READ sessionCountText NOTIFY rowsChanged)
    Q_PROPERTY(QString totalFilesText READ totalFilesText NOTIFY rowsChanged)
    Q_PROPERTY(QString totalSizeText READ totalSizeText NOTIFY rowsChanged)
    Q_PROPERTY(bool isConfirmingDelete READ isConfirmingDelete NOTIFY deletingChanged)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY deletingChanged)

public:
    // `sessions` and `files` must outlive the model and every deletion it starts.
    AdminStorageViewModel(SessionRepository *sessions, const FileStore *files,
                          QObject *parent = nullptr);
    ~AdminStorageViewModel() override;

    [[nodiscard]] const std::vector<StorageRow> &rows() const { return m_rows->rows(); }
    [[nodiscard]] StorageListModel *rowList() const { return m_rows; }
    [[nodiscard]] bool isLoaded() const { return m_isLoaded; }
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }
    [[nodiscard]] bool hasError() const { return !m_errorMessage.isEmpty(); }
    [[nodiscard]] bool showsTable() const { return !rows().empty(); }
    [[nodiscard]] bool showsEmptyState() const { return m_isLoaded && rows().empty(); }
    // Summed from the rows on every read.
    [[nodiscard]] qint64 totalFiles() const;
    [[nodiscard]] qint64 totalBytes() const;
    [[nodiscard]] QString sessionCountText() const;
    [[nodiscard]] QString totalFilesText() const;
    [[nodiscard]] QString totalSizeText() const;
    [[nodiscard]] const std::optional<StorageRow> &deleting() const { return m_deleting; }
    [[nodiscard]] bool isConfirmingDelete() const { return m_deleting.has_value(); }
    [[nodiscard]] QString deleteMessage() const;

    // Reads the stored sessions and measures their folders; a failed read keeps the rows and
    // sets the error line.
    QCoro::Task<> load();
    // Removes the row's folder, then the session's record, then loads again. A refusal at
    // either step sets the error line and stops; a refused folder leaves the record alone.
    QCoro::Task<> remove(StorageRow row);

    // The page came on screen, or Refresh.
    Q_INVOKABLE void reload();
    // The row's trash button: the row waits for confirmation.
    Q_INVOKABLE void trash(const QString &sessionId);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();

Q_SIGNALS:
    // Once per successful load, after the rows were replaced.
    void rowsChanged();
    // Table or empty state.
    void contentChanged();
    void isLoadedChanged();
    void errorMessageChanged();
    void deletingChanged();

private:
    void applyRows(std::vector<StorageRow> rows);
    void setErrorMessage(const QString &message);
    void setLoaded();

    SessionRepository *m_sessions;
    const FileStore *m_files;
    StorageListModel *m_rows;
    bool m_isLoaded = false;
    QString m_errorMessage;
    std::optional<StorageRow> m_deleting;
};

namespace StorageTexts {
[[nodiscard]] QString loadFailed();
// "Couldn't delete Ayu's files."
[[nodiscard]] QString deleteFailed(const QString &name);
// The trash button's accessibility label: "Delete Ayu's files".
[[nodiscard]] QString deleteLabel(const QString &name);
// The confirmation's message for a row.
[[nodiscard]] QString deleteMessage(const StorageRow &row);
} // namespace StorageTexts
