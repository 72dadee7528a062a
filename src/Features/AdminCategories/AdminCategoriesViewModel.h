#pragma once

#include "Features/AdminCategories/CategoryListModel.h"
#include "Features/AdminCategories/CategoryNameForm.h"
#include "Features/AdminCategories/CategoryRow.h"
#include "Repositories/CategoryRepository.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

// The staff Categories page: every category with its frame count, the page's one error line,
// the name sheet that is open and the category waiting for delete confirmation. Archive,
// restore, delete and the sheets' saves run here, so a sheet or alert closed mid-way does
// not stop them. One model per visit of the page.
class AdminCategoriesViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The admin shell builds it with the container's categories")

    Q_PROPERTY(CategoryListModel *rows READ rowList CONSTANT)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY isLoadedChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY contentChanged)
    Q_PROPERTY(bool showsTable READ showsTable NOTIFY contentChanged)
    // The open new-category or rename sheet; null while none is open.
    Q_PROPERTY(CategoryNameForm *nameSheet READ nameSheet NOTIFY nameSheetChanged)
    Q_PROPERTY(bool isConfirmingDelete READ isConfirmingDelete NOTIFY deletingChanged)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY deletingChanged)

public:
    // `repository` must outlive the model.
    explicit AdminCategoriesViewModel(CategoryRepository *repository, QObject *parent = nullptr);
    ~AdminCategoriesViewModel() override;

    [[nodiscard]] const std::vector<CategoryRow> &rows() const { return m_rows->rows(); }
    [[nodiscard]] CategoryListModel *rowList() const { return m_rows; }
    [[nodiscard]] bool isLoaded() const { return m_isLoaded; }
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }
    [[nodiscard]] bool hasError() const { return !m_errorMessage.isEmpty(); }
    [[nodiscard]] bool showsEmptyState() const { return m_isLoaded && rows().empty(); }
    [[nodiscard]] bool showsTable() const { return !rows().empty(); }
    [[nodiscard]] CategoryNameForm *nameSheet() const { return m_sheet; }
    [[nodiscard]] bool isConfirmingDelete() const { return m_deleting.has_value(); }
    [[nodiscard]] QString deleteMessage() const;
    [[nodiscard]] const std::optional<CategoryRecord> &deleting() const { return m_deleting; }

    // Reads the table again; a failure keeps the rows and sets the error line.
    QCoro::Task<> load();
    // Archives (true) or restores (false), then reloads; a failure sets the error line.
    QCoro::Task<> setArchived(CategoryRecord category, bool archived);
    // Deletes, then reloads; a refusal names the frames that still use the category.
    QCoro::Task<> remove(CategoryRecord category);

    // The page came on screen.
    Q_INVOKABLE void reload();
    // The row's archive or restore button.
    Q_INVOKABLE void toggleArchived(const QString &categoryId);
    // The row's trash button: a category the row shows without frames asks for
    // confirmation; one with frames goes straight to the store, which refuses it.
    Q_INVOKABLE void trash(const QString &categoryId);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();
    // Opens the name sheet empty, or on the listed category with that id.
    Q_INVOKABLE void startNew();
    Q_INVOKABLE void startRename(const QString &categoryId);
    // The sheet closed by any path; a save it started still ends.
    Q_INVOKABLE void closeSheet();
    // The sheet's primary button.
    Q_INVOKABLE void saveSheet();

Q_SIGNALS:
    void isLoadedChanged();
    void errorMessageChanged();
    void contentChanged();
    void nameSheetChanged();
    void deletingChanged();

private:
    QCoro::Task<> runSheetSave(QPointer<CategoryNameForm> sheet, std::optional<QString> id,
                               QString name);
    [[nodiscard]] std::optional<CategoryRow> listed(const QString &categoryId) const;
    void openSheet(std::optional<QString> id, QString name);
    void setErrorMessage(const QString &message);
    void setLoaded();

    CategoryRepository *m_repository;
    CategoryListModel *m_rows;
    bool m_isLoaded = false;
    QString m_errorMessage;
    QPointer<CategoryNameForm> m_sheet;
    std::optional<CategoryRecord> m_deleting;
};

namespace CategoryTexts {
// The page's lines for a failed change of the category named `name`: the kind of refusal
// picks the words, and an in-use refusal brings the frame count the store found.
[[nodiscard]] QString archiveFailed(const QString &name, bool archiving);
[[nodiscard]] QString deleteFailed(const QString &name, const CategoryRepository::Error &error);
// The name sheet's line for a refused add or rename.
[[nodiscard]] QString nameSaveFailed(const CategoryRepository::Error &error);
} // namespace CategoryTexts
