#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The new-category or rename sheet while it is open: the name as typed, whether "Add" or
// "Save" may be pressed, and the sheet's saving flag and error line. The page's model makes
// one per opening and runs its save.
class CategoryNameForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The categories page's model opens it")

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString primaryTitle READ primaryTitle CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY nameChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasErrorMessage READ hasErrorMessage NOTIFY errorMessageChanged)

public:
    // A rename sheet carries the category's id; a new-category sheet none.
    CategoryNameForm(std::optional<QString> categoryId, QString initialName,
                     QObject *parent = nullptr);

    [[nodiscard]] const std::optional<QString> &categoryId() const { return m_categoryId; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString primaryTitle() const;
    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &name);
    // The name has something besides white space; the rules themselves are the store's.
    [[nodiscard]] bool canSave() const { return !m_name.trimmed().isEmpty(); }
    [[nodiscard]] bool isSaving() const { return m_isSaving; }
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }
    [[nodiscard]] bool hasErrorMessage() const { return !m_errorMessage.isEmpty(); }

    void setSaving(bool saving);
    void setErrorMessage(const QString &message);

Q_SIGNALS:
    void nameChanged();
    void isSavingChanged();
    void errorMessageChanged();

private:
    std::optional<QString> m_categoryId;
    QString m_name;
    bool m_isSaving = false;
    QString m_errorMessage;
};
