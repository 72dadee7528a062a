/*
 * Maps a session step's ordinal to its QML screen URL and to a freshly built model for that step.
 * Ordinals are checked against allSessionSteps first, so an out-of-range step yields an empty URL,
 * a null model and no restart. Models draw on the container's session flow and its repositories
 * and services. Each model is re-parented to the screen's owner and marked C++-owned. The payment
 * and extra-payment steps share one view but get models with different purposes.
 */
#include "App/CustomerScreenFactory.h"

#include "App/AppContainer.h"
#include "Features/Capture/CaptureViewModel.h"
#include "Features/Duration/DurationViewModel.h"
#include "Features/ExtraPrint/ExtraPrintViewModel.h"
#include "Features/FrameSelection/FrameSelectionViewModel.h"
#include "Features/Payment/PaymentViewModel.h"
#include "Features/Rating/RatingViewModel.h"
#include "Features/Result/ResultViewModel.h"
#include "Features/Review/ReviewViewModel.h"
#include "Features/UserInfo/UserInfoViewModel.h"

#include <QQmlEngine>

namespace {

// Turns an int from QML into a step. For example -1, or any value at or past the size of
// allSessionSteps, gives nullopt; anything else gives the step at that index.
std::optional<SessionStep> stepOf(int ordinal) {
    if (ordinal < 0 || ordinal >= static_cast<int>(allSessionSteps.size()))
        return std::nullopt;
    return allSessionSteps[static_cast<std::size_t>(ordinal)];
}

// For example, module "Capture" and view "CaptureView" give
// qrc:/qt/qml/Kilapo/Features/Capture/CaptureView.qml.
QUrl viewUrl(const char *module, const char *view) {
    return QUrl(QStringLiteral("qrc:/qt/qml/Kilapo/Features/%1/%2.qml")
                    .arg(QLatin1String(module), QLatin1String(view)));
}

} // namespace

CustomerScreenFactory::CustomerScreenFactory(AppContainer *container, QObject *parent)
    : CustomerScreenSource(parent), m_container(container) {}

SessionFlowStore *CustomerScreenFactory::flow() const {
    return m_container ? m_container->sessionFlow() : nullptr;
}

QUrl CustomerScreenFactory::screenUrl(int step) const {
    const auto known = stepOf(step);
    if (!known)
        return {};
    switch (*known) {
    case SessionStep::userInfo:
        return viewUrl("UserInfo", "UserInfoView");
    case SessionStep::duration:
        return viewUrl("Duration", "DurationView");
    case SessionStep::frame:
        return viewUrl("FrameSelection", "FrameSelectionView");
    case SessionStep::capture:
        return viewUrl("Capture", "CaptureView");
    case SessionStep::extraPrint:
        return viewUrl("ExtraPrint", "ExtraPrintView");
    case SessionStep::rating:
        return viewUrl("Rating", "RatingView");
    case SessionStep::payment:
    // Both payment steps show the same view. Only their models differ, in build.
    case SessionStep::extraPayment:
        return viewUrl("Payment", "PaymentView");
    case SessionStep::review:
        return viewUrl("Review", "ReviewView");
    case SessionStep::result:
        return viewUrl("Result", "ResultView");
    }
    return {};
}

// Returns null for an unknown step, when the container is gone, or when build yields nothing. The
// container check must come first because build and frameSelection dereference it without testing.
QObject *CustomerScreenFactory::makeModel(int step, QObject *owner) const {
    const auto known = stepOf(step);
    if (!known || !m_container)
        return nullptr;
    QObject *model = build(*known);
    if (!model)
        return nullptr;
    // The owner becomes the QObject parent, so the model is deleted along with the screen's entry.
    model->setParent(owner);
    // The screen's entry owns it; the JavaScript collector never does.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

// An out-of-range step gives nullopt, which compares unequal to capture, so it never starts over.
bool CustomerScreenFactory::startsOverWhenUncovered(int step) const {
    // A retake goes back to capture for a fresh round of shots.
    return stepOf(step) == SessionStep::capture;
}

// Only reached through build after makeModel has checked the container. When the flow has no state
// yet, the selection is set to nullopt.
QObject *CustomerScreenFactory::frameSelection(SessionFlowStore *flow) const {
    AppContainer &c = *m_container;
    auto *model = new FrameSelectionViewModel(flow, &c.categories(), &c.frames(), &c.files());
    // A session that already chose a frame finds it chosen again.
    model->setSelectedFrameId(flow->state() ? flow->state()->frameId : std::nullopt);
    return model;
}

// Each step gets the session flow plus only the repositories and services its screen uses. Flow
// comes from the container on each call.
QObject *CustomerScreenFactory::build(SessionStep step) const {
    AppContainer &c = *m_container;
    SessionFlowStore *flow = c.sessionFlow();
    switch (step) {
    case SessionStep::userInfo:
        return new UserInfoViewModel(flow);
    case SessionStep::duration:
        return new DurationViewModel(flow, &c.sessionConfigs());
    case SessionStep::frame:
        return frameSelection(flow);
    case SessionStep::capture:
        // No settings page on an unattended kiosk.
        return new CaptureViewModel(flow, &c.frames(), &c.files(), c.camera(), nullptr);
    case SessionStep::extraPrint:
        return new ExtraPrintViewModel(flow);
    case SessionStep::rating:
        return new RatingViewModel(flow);
    case SessionStep::payment:
        // Same service and admin auth as the extra payment; the purpose decides what is being paid
        // for.
        return new PaymentViewModel(flow, &c.payments(), PaymentPurpose::Session, c.adminAuth());
    case SessionStep::extraPayment:
        return new PaymentViewModel(flow, &c.payments(), PaymentPurpose::ExtraPrint, c.adminAuth());
    case SessionStep::review:
        return new ReviewViewModel(flow, &c.frames(), &c.files());
    case SessionStep::result:
        // The last step gets the widest set, since it renders, uploads, mails and updates the
        // session.
        return new ResultViewModel(flow, &c.frames(), &c.files(), &c.media(), c.driveUploads(),
                                   &c.photoEmail(), &c.sessions());
    }
    return nullptr;
}
