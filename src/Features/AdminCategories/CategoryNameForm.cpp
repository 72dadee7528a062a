/*
 * Holds the state of one open name sheet. Whether it carries a category id decides between
 * renaming and adding, for both the title and the primary button. The id is set only in the
 * constructor, so those texts never change. Each setter emits its signal only when the value
 * really changes, and canSave follows nameChanged.
 */
#include "Features/AdminCategories/CategoryNameForm.h"

CategoryNameForm::CategoryNameForm(std::optional<QString> categoryId, QString initialName,
                                   QObject *parent)
    : QObject(parent), m_categoryId(std::move(categoryId)), m_name(std::move(initialName)) {}

QString CategoryNameForm::title() const {
    return m_categoryId ? QStringLiteral("Rename category") : QStringLiteral("New category");
}

QString CategoryNameForm::primaryTitle() const {
    return m_categoryId ? QStringLiteral("Save") : QStringLiteral("Add");
}

void CategoryNameForm::setName(const QString &name) {
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
}

void CategoryNameForm::setSaving(bool saving) {
    if (saving == m_isSaving)
        return;
    m_isSaving = saving;
    Q_EMIT isSavingChanged();
}

void CategoryNameForm::setErrorMessage(const QString &message) {
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}
