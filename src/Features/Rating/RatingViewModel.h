#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class SessionFlowStore;

// The last step of a customer session: one to five stars, stored with the session, then a
// short thank-you and back to standby. Lives on the GUI thread as long as the rating screen;
// a submission once begun runs to its end (the store's reset) even when the screen goes.
class RatingViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The customer flow builds it with the container's members")

    // 0 until a star is chosen, then 1 to 5.
    Q_PROPERTY(int rating READ rating WRITE setRating NOTIFY ratingChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    Q_PROPERTY(bool submitted READ submitted NOTIFY submittedChanged)
    Q_PROPERTY(bool submitFailed READ submitFailed NOTIFY submitFailedChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged)
    // "Kirim", or "Terima kasih!" once the rating was accepted.
    Q_PROPERTY(QString buttonTitle READ buttonTitle NOTIFY submittedChanged)
    Q_PROPERTY(QString stepTitle READ stepTitle CONSTANT)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString failureText READ failureText CONSTANT)
    Q_PROPERTY(int maximumRating READ maximumRating CONSTANT)

public:
    static constexpr int maximumStars = 5;
    // How long the thanks stay before the booth goes back to standby.
    static constexpr std::chrono::milliseconds thanksPause{2000};

    // `flow` must outlive every submission; the model only holds it weakly.
    explicit RatingViewModel(SessionFlowStore *flow, QObject *parent = nullptr);
    ~RatingViewModel() override;

    [[nodiscard]] int rating() const { return m_rating; }
    // A star from 1 to 5; anything else, and any change once submitting, is ignored (the
    // stars are disabled then).
    void setRating(int rating);
    [[nodiscard]] bool isSubmitting() const { return m_isSubmitting; }
    [[nodiscard]] bool submitted() const { return m_submitted; }
    [[nodiscard]] bool submitFailed() const { return m_submitFailed; }
    [[nodiscard]] bool canSubmit() const {
        return m_rating >= 1 && !m_isSubmitting && !m_submitted;
    }
    [[nodiscard]] QString buttonTitle() const;
    [[nodiscard]] static QString stepTitle();
    [[nodiscard]] static QString heading();
    [[nodiscard]] static QString message();
    [[nodiscard]] static QString failureText();
    [[nodiscard]] static int maximumRating() { return maximumStars; }

    // Stores the rating; on success thanks for the pause on the store's clock and then
    // resets the store, when it still holds the rated session. Does nothing unless
    // canSubmit. A failure leaves the rating for a retry.
    QCoro::Task<> submit();
    // For the screen's "Kirim".
    Q_INVOKABLE void startSubmit();

Q_SIGNALS:
    void ratingChanged();
    void isSubmittingChanged();
    void submittedChanged();
    void submitFailedChanged();
    void canSubmitChanged();

private:
    // The pause and the reset, on the store alone: they run whether or not the model lives.
    static QCoro::Task<> thankThenReset(QPointer<SessionFlowStore> flow, QString sessionId);
    void setSubmitting(bool submitting);
    void setSubmitted(bool submitted);
    void setSubmitFailed(bool failed);
    // Reports canSubmit when it changed since last reported.
    void refreshCanSubmit();

    QPointer<SessionFlowStore> m_flow;
    int m_rating = 0;
    bool m_isSubmitting = false;
    bool m_submitted = false;
    bool m_submitFailed = false;
    bool m_reportedCanSubmit = false;
};
