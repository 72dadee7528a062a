/*
 * Holds the customer's name and e-mail for the details step and judges them against the shared
 * validators. Each setter raises its own signal together with feedbackChanged, so the error texts,
 * helper and validation states re-read whenever the text changes. All error getters stay silent
 * until submit() has set m_hasSubmitted. After that they follow the current text. Only a passing
 * submit hands anything to the session store.
 */
#include "Features/UserInfo/UserInfoViewModel.h"

#include "Features/SessionFlow/SessionFlowStore.h"
#include "Shared/Validation.h"

// The name's validator gets both a grapheme limit and a code-unit limit; the e-mail's counts
// characters against one limit.
UserInfoViewModel::UserInfoViewModel(SessionFlowStore *flow, QObject *parent)
    : QObject(parent), m_flow(flow), m_nameValidator(TextLengthValidator::Unit::graphemes,
                                                     maximumNameLength, maximumNameCodeUnits),
      m_emailValidator(TextLengthValidator::Unit::characters, maximumEmailLength) {
    // Only a held session seeds the fields; without one both start empty.
    if (const auto &state = m_flow->state()) {
        m_name = state->name;
        m_email = state->email;
    }
}

void UserInfoViewModel::setName(const QString &name) {
    // Equal text returns before any signal, so rebinding the same value causes no re-evaluation.
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
    Q_EMIT feedbackChanged();
}

void UserInfoViewModel::setEmail(const QString &email) {
    if (m_email == email)
        return;
    m_email = email;
    Q_EMIT emailChanged();
    Q_EMIT feedbackChanged();
}

bool UserInfoViewModel::nameIsLongEnough() const {
    // Characters as a reader counts them: an accented letter or an emoji is one.
    return TextLengthValidator::length(m_name.trimmed(), TextLengthValidator::Unit::graphemes) >=
           minimumNameLength;
}

bool UserInfoViewModel::nameIsShortEnough() const {
    // The same validator that refuses keystrokes decides here, so a pasted or preset name over the
    // limit is caught too.
    return m_nameValidator.fits(m_name.trimmed());
}

bool UserInfoViewModel::emailIsValid() const {
    // The length is counted in code points of the trimmed text: an emoji is one, though it takes
    // two UTF-16 units.
    return isValidEmail(m_email) && m_email.trimmed().toUcs4().size() <= maximumEmailLength;
}

std::optional<QString> UserInfoViewModel::nameError() const {
    if (!m_hasSubmitted)
        return std::nullopt;
    // The short check comes first, so an empty name reports the minimum, never the maximum.
    if (!nameIsLongEnough())
        return QStringLiteral("Nama minimal 2 huruf.");
    if (!nameIsShortEnough())
        return QStringLiteral("Nama maksimal %1 huruf.").arg(maximumNameLength);
    return std::nullopt;
}

QVariant UserInfoViewModel::nameErrorValue() const {
    const auto error = nameError();
    // A null QVariant rather than an empty string lets QML test the error for null.
    return error ? QVariant(*error) : QVariant::fromValue(nullptr);
}

PixelFieldValidation UserInfoViewModel::nameValidation() const {
    return nameError() ? PixelFieldValidation::Error : PixelFieldValidation::None;
}

bool UserInfoViewModel::showsEmailError() const {
    return m_hasSubmitted && !emailIsValid();
}

QString UserInfoViewModel::emailHelper() const {
    return showsEmailError() ? QStringLiteral("Format email belum benar.")
                             : QStringLiteral("Hasil foto dikirim ke email ini.");
}

PixelFieldValidation UserInfoViewModel::emailValidation() const {
    return showsEmailError() ? PixelFieldValidation::Error : PixelFieldValidation::None;
}

QString UserInfoViewModel::stepTitle() {
    return title(SessionStep::userInfo);
}

UserInfoViewModel::Field UserInfoViewModel::submit() {
    // The flag and its signals change only on the first call; later calls just recheck.
    if (!m_hasSubmitted) {
        m_hasSubmitted = true;
        Q_EMIT hasSubmittedChanged();
        Q_EMIT feedbackChanged();
    }
    // Name is checked before e-mail, so when both are wrong the focus goes to the name.
    if (!nameIsLongEnough() || !nameIsShortEnough())
        return Field::Name;
    if (!emailIsValid())
        return Field::Email;
    // With the store gone the details are dropped, yet None is still returned.
    if (m_flow)
        m_flow->submitUserInfo(m_name.trimmed(), m_email.trimmed());
    return Field::None;
}
