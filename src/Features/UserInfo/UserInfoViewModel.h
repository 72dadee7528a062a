#pragma once

#include "DesignSystem/Components/PixelFieldValidation.h"
#include "Shared/TextLengthValidator.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class SessionFlowStore;

// The customer details step: a name and an e-mail address, checked when the customer goes
// on and handed trimmed to the session store. Errors show only from the first attempt on,
// and then follow the text as it is typed. The fields take no more than a person needs
// (maximumNameLength characters as a reader counts them, maximumEmailLength for the
// e-mail), and the check refuses longer texts too. Lives as long as the step's screen.
class UserInfoViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The customer navigation builds it")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(bool hasSubmitted READ hasSubmitted NOTIFY hasSubmittedChanged)
    // The name's error text, or null while there is none.
    Q_PROPERTY(QVariant nameError READ nameErrorValue NOTIFY feedbackChanged)
    Q_PROPERTY(
        PixelFieldValidations::Validation nameValidation READ nameValidation NOTIFY feedbackChanged)
    Q_PROPERTY(QString emailHelper READ emailHelper NOTIFY feedbackChanged)
    Q_PROPERTY(PixelFieldValidations::Validation emailValidation READ emailValidation NOTIFY
                   feedbackChanged)
    // The step's headline, for the screen's decoration.
    Q_PROPERTY(QString stepTitle READ stepTitle CONSTANT)
    // What each field takes: a keystroke past the longest text is refused.
    Q_PROPERTY(QValidator *nameValidator READ nameValidator CONSTANT)
    Q_PROPERTY(QValidator *emailValidator READ emailValidator CONSTANT)

public:
    // The form's fields; None after a successful submit.
    enum class Field { None, Name, Email };
    Q_ENUM(Field)

    static constexpr int minimumNameLength = 2;

    // `flow` must outlive the model. Starts from the session's details when the store holds
    // a session.
    explicit UserInfoViewModel(SessionFlowStore *flow, QObject *parent = nullptr);

    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &name);
    [[nodiscard]] QString email() const { return m_email; }
    void setEmail(const QString &email);
    [[nodiscard]] bool hasSubmitted() const { return m_hasSubmitted; }

    [[nodiscard]] std::optional<QString> nameError() const;
    [[nodiscard]] QVariant nameErrorValue() const;
    [[nodiscard]] PixelFieldValidation nameValidation() const;
    [[nodiscard]] bool showsEmailError() const;
    [[nodiscard]] QString emailHelper() const;
    [[nodiscard]] PixelFieldValidation emailValidation() const;
    [[nodiscard]] static QString stepTitle();
    [[nodiscard]] QValidator *nameValidator() { return &m_nameValidator; }
    [[nodiscard]] QValidator *emailValidator() { return &m_emailValidator; }

    // Checks the form and, when it holds, starts the session with the trimmed details.
    // Returns the field that must take the focus: the first wrong one, or None on success.
    Q_INVOKABLE Field submit();

Q_SIGNALS:
    void nameChanged();
    void emailChanged();
    void hasSubmittedChanged();
    void feedbackChanged();

private:
    [[nodiscard]] bool nameIsLongEnough() const;
    [[nodiscard]] bool nameIsShortEnough() const;
    [[nodiscard]] bool emailIsValid() const;

    QPointer<SessionFlowStore> m_flow;
    QString m_name;
    QString m_email;
    bool m_hasSubmitted = false;
    TextLengthValidator m_nameValidator;
    TextLengthValidator m_emailValidator;
};
