/*
 * Keeps one open sheet's draft and turns it into the texts the sheet binds to. Setters write
 * through setField, which always signals draftChanged. Each helper shows a hint until showErrors
 * is called, and the field's error from then on. The saving flag and error line are set from
 * outside and signal only on a real change.
 */
#include "Features/AdminPackages/PackageForm.h"

#include "Shared/Formatting.h"

PackageForm::PackageForm(PackageDraft draft, QObject *parent)
    : QObject(parent), m_draft(std::move(draft)) {}

QString PackageForm::title() const {
    return isNew() ? QStringLiteral("New package") : QStringLiteral("Edit package");
}

QString PackageForm::primaryTitle() const {
    return isNew() ? QStringLiteral("Add package") : QStringLiteral("Save changes");
}

void PackageForm::setField(QString PackageDraft::*field, const QString &text) {
    // Told even when nothing changed, so a field whose typed text was refused shows the
    // stored text again.
    m_draft.*field = text;
    Q_EMIT draftChanged();
}

void PackageForm::setLabel(const QString &label) {
    setField(&PackageDraft::label, label);
}

void PackageForm::setDurationSeconds(const QString &text) {
    // Stripping happens before storing, so "1.500" is kept as "1500" and a pasted "-5" as "5"; a
    // number field never holds a sign.
    setField(&PackageDraft::durationSeconds, keepAsciiDigits(text));
}

void PackageForm::setBasePrice(const QString &text) {
    setField(&PackageDraft::basePrice, keepAsciiDigits(text));
}

void PackageForm::setExtraPhotoPrice(const QString &text) {
    setField(&PackageDraft::extraPhotoPrice, keepAsciiDigits(text));
}

QString PackageForm::labelHelper() const {
    // Once errors show, a valid field yields empty text, which hides the line.
    if (m_showsErrors)
        return m_draft.labelError().value_or(QString());
    return QStringLiteral("Shown to customers as the package name.");
}

QString PackageForm::durationHelper() const {
    if (m_showsErrors)
        return m_draft.durationError().value_or(QString());
    // Before errors show, an empty or unreadable duration gives no line; "90" gives "= 1 min 30
    // s".
    const std::optional<qint64> seconds = readDraftNumber(m_draft.durationSeconds);
    return seconds ? QStringLiteral("= ") + formatDuration(*seconds) : QString();
}

QString PackageForm::basePriceHelper() const {
    if (m_showsErrors)
        return m_draft.basePriceError().value_or(QString());
    const std::optional<qint64> price = readDraftNumber(m_draft.basePrice);
    return price ? formatRupiah(*price) : QString();
}

QString PackageForm::extraPriceHelper() const {
    if (m_showsErrors)
        return m_draft.extraPriceError().value_or(QString());
    const std::optional<qint64> price = readDraftNumber(m_draft.extraPhotoPrice);
    return price ? formatRupiah(*price) + QStringLiteral(" per copy") : QString();
}

void PackageForm::showErrors() {
    // Only the first call signals; later save taps change nothing here.
    if (m_showsErrors)
        return;
    m_showsErrors = true;
    Q_EMIT draftChanged();
}

void PackageForm::setSaving(bool saving) {
    // Setting the same flag again signals nothing.
    if (saving == m_isSaving)
        return;
    m_isSaving = saving;
    Q_EMIT isSavingChanged();
}

void PackageForm::setErrorMessage(const QString &message) {
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

QString keepAsciiDigits(const QString &text) {
    QString digits;
    digits.reserve(text.size());
    // Only the code points 0 to 9 pass; other Unicode digits are dropped like any other character.
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}
