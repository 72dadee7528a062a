#pragma once

#include "Features/AdminPackages/PackageDraft.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The add/edit sheet of one package while it is open: the draft its fields edit, the field
// helpers and error states, and the sheet's saving flag and error line. The page's model
// makes one per opening and runs its save, so a save outlives the sheet.
class PackageForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The packages page's model opens it")

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString primaryTitle READ primaryTitle CONSTANT)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY draftChanged)
    Q_PROPERTY(
        QString durationSeconds READ durationSeconds WRITE setDurationSeconds NOTIFY draftChanged)
    Q_PROPERTY(QString basePrice READ basePrice WRITE setBasePrice NOTIFY draftChanged)
    Q_PROPERTY(
        QString extraPhotoPrice READ extraPhotoPrice WRITE setExtraPhotoPrice NOTIFY draftChanged)
    // The line under each field: a hint until the first save tap, then the field's error.
    // Empty means no line.
    Q_PROPERTY(QString labelHelper READ labelHelper NOTIFY draftChanged)
    Q_PROPERTY(QString durationHelper READ durationHelper NOTIFY draftChanged)
    Q_PROPERTY(QString basePriceHelper READ basePriceHelper NOTIFY draftChanged)
    Q_PROPERTY(QString extraPriceHelper READ extraPriceHelper NOTIFY draftChanged)
    Q_PROPERTY(bool labelInvalid READ labelInvalid NOTIFY draftChanged)
    Q_PROPERTY(bool durationInvalid READ durationInvalid NOTIFY draftChanged)
    Q_PROPERTY(bool basePriceInvalid READ basePriceInvalid NOTIFY draftChanged)
    Q_PROPERTY(bool extraPriceInvalid READ extraPriceInvalid NOTIFY draftChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasErrorMessage READ hasErrorMessage NOTIFY errorMessageChanged)

public:
    explicit PackageForm(PackageDraft draft, QObject *parent = nullptr);

    [[nodiscard]] const PackageDraft &draft() const { return m_draft; }
    [[nodiscard]] bool isNew() const { return !m_draft.id.has_value(); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString primaryTitle() const;

    [[nodiscard]] QString label() const { return m_draft.label; }
    void setLabel(const QString &label);
    [[nodiscard]] QString durationSeconds() const { return m_draft.durationSeconds; }
    // The number fields keep only the ASCII digits of what is typed or pasted.
    void setDurationSeconds(const QString &text);
    [[nodiscard]] QString basePrice() const { return m_draft.basePrice; }
    void setBasePrice(const QString &text);
    [[nodiscard]] QString extraPhotoPrice() const { return m_draft.extraPhotoPrice; }
    void setExtraPhotoPrice(const QString &text);

    [[nodiscard]] QString labelHelper() const;
    [[nodiscard]] QString durationHelper() const;
    [[nodiscard]] QString basePriceHelper() const;
    [[nodiscard]] QString extraPriceHelper() const;
    [[nodiscard]] bool labelInvalid() const { return m_showsErrors && m_draft.labelError(); }
    [[nodiscard]] bool durationInvalid() const { return m_showsErrors && m_draft.durationError(); }
    [[nodiscard]] bool basePriceInvalid() const {
        return m_showsErrors && m_draft.basePriceError();
    }
    [[nodiscard]] bool extraPriceInvalid() const {
        return m_showsErrors && m_draft.extraPriceError();
    }
    [[nodiscard]] bool showsErrors() const { return m_showsErrors; }
    [[nodiscard]] bool isSaving() const { return m_isSaving; }
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }
    [[nodiscard]] bool hasErrorMessage() const { return !m_errorMessage.isEmpty(); }

    // The first save tap: from now on the fields show their errors.
    void showErrors();
    void setSaving(bool saving);
    void setErrorMessage(const QString &message);

Q_SIGNALS:
    void draftChanged();
    void isSavingChanged();
    void errorMessageChanged();

private:
    void setField(QString PackageDraft::*field, const QString &text);

    PackageDraft m_draft;
    bool m_showsErrors = false;
    bool m_isSaving = false;
    QString m_errorMessage;
};

// Only the ASCII digits 0 to 9 of the text, in their order.
[[nodiscard]] QString keepAsciiDigits(const QString &text);
