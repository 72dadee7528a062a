/*
 * Drives the top-level window state: it loads whether setup has been completed, then exposes a
 * Loading, Setup or Ready phase plus guard and admin overlay flags. QML supplies the container,
 * the scene phase and the window; the scene phase starts and stops the Drive upload sweep. Launch
 * runs at most once and needs the container set first. Factory methods hand QML the guard,
 * first-run wizard and customer-screen models, all C++-owned.
 */
#include "App/RootViewModel.h"

#include "App/WindowInFront.h"

#include <QQmlEngine>

RootViewModel::RootViewModel(QObject *parent) : QObject(parent) {}

// Emits only on a real change; it neither relaunches nor re-reads the setup flag.
void RootViewModel::setContainer(AppContainer *container) {
    if (m_container == container)
        return;
    m_container = container;
    Q_EMIT containerChanged();
}

// Drops every connection from the old scene phase to this object before connecting the new one, so
// phase changes are never handled twice. It then applies the current phase at once, so an already
// active scene starts the sweep without waiting for a change.
void RootViewModel::setScenePhase(ScenePhase *scenePhase) {
    if (m_scenePhase == scenePhase)
        return;
    if (m_scenePhase)
        disconnect(m_scenePhase, nullptr, this, nullptr);
    m_scenePhase = scenePhase;
    if (m_scenePhase) {
        connect(m_scenePhase, &ScenePhase::phaseChanged, this, &RootViewModel::handleScenePhase);
        handleScenePhase(m_scenePhase->phase());
    }
    Q_EMIT scenePhaseChanged();
}

void RootViewModel::setWindow(QWindow *window) {
    if (m_window == window)
        return;
    m_window = window;
    Q_EMIT windowChanged();
}

// m_setupCompleted is empty until launch reads it: empty gives Loading, false gives Setup, true
// gives Ready.
RootViewModel::Phase RootViewModel::phase() const {
    if (!m_setupCompleted)
        return Phase::Loading;
    return *m_setupCompleted ? Phase::Ready : Phase::Setup;
}

// With no container yet, m_launched stays false, so a later call after the container is set still
// launches. After one launch, further calls do nothing. The returned task is not awaited and
// finishes on its own.
void RootViewModel::launch() {
    if (m_launched || !m_container)
        return;
    m_launched = true;
    runLaunch();
}

QCoro::Task<> RootViewModel::runLaunch() {
    // Both pointers are re-checked after each suspension because the view model or the container
    // may be destroyed while it waits.
    QPointer<RootViewModel> self(this);
    QPointer<AppContainer> container(m_container);
    // The admin service learns whether a password is stored before anything is shown.
    co_await container->adminAuth()->load();
    if (!self || !container)
        co_return;
    auto completed =
        co_await m_container->settings().boolValue(SettingsRepository::Key::setupCompleted);
    if (!self)
        co_return;
    // A read that fails counts as setup not completed: the wizard is the safe side.
    setSetupCompleted(completed.value_or(false));
}

// Emits only when the derived phase changes. For example, Loading to Setup emits; Setup to Ready
// emits and raises the window; a second finishSetup at Ready does nothing. Loading straight to
// Ready does not raise the window.
void RootViewModel::setSetupCompleted(bool completed) {
    const Phase before = phase();
    m_setupCompleted = completed;
    if (phase() == before)
        return;
    Q_EMIT phaseChanged();
    // The wizard hands over to standby; its Drive step may have opened the browser.
    if (before == Phase::Setup)
        bringWindowToFront();
}

void RootViewModel::openGuard() {
    setShowsGuard(true);
}

// The guard closes before admin opens, so both flags are never true together through this path.
void RootViewModel::unlock() {
    setShowsGuard(false);
    setShowsAdmin(true);
}

void RootViewModel::cancelGuard() {
    setShowsGuard(false);
}

// Leaving admin raises the window, since staff pages may have opened a browser or a Drive page.
void RootViewModel::exitAdmin() {
    setShowsAdmin(false);
    bringWindowToFront();
}

void RootViewModel::finishSetup() {
    setSetupCompleted(true);
}

// Emits only on a change, so repeated open or cancel calls do not re-notify QML.
void RootViewModel::setShowsGuard(bool shows) {
    if (m_showsGuard == shows)
        return;
    m_showsGuard = shows;
    Q_EMIT showsGuardChanged();
}

void RootViewModel::setShowsAdmin(bool shows) {
    if (m_showsAdmin == shows)
        return;
    m_showsAdmin = shows;
    Q_EMIT showsAdminChanged();
}

// Does nothing without a container. The inactive phase leaves the sweep as it was.
void RootViewModel::handleScenePhase(ScenePhase::Phase phase) {
    if (!m_container)
        return;
    // Becoming active again restarts the sweep (safe to repeat); the background ends it.
    switch (phase) {
    case ScenePhase::Phase::active:
        m_container->driveUploads()->start();
        break;
    case ScenePhase::Phase::background:
        m_container->driveUploads()->stop();
        break;
    case ScenePhase::Phase::inactive:
        break;
    }
}

// The customer screens take over from staff: nothing another program opened meanwhile (the
// sign-in's browser, a Drive page) may stay over them.
void RootViewModel::bringWindowToFront() {
    // Skipped while there is no window or it is hidden.
    if (m_window && m_window->isVisible())
        WindowInFront::bring(*m_window);
}

// `owner` goes to the constructor, and the model gets admin auth and the clock for its checks.
AdminGuardViewModel *RootViewModel::makeGuardModel(QObject *owner) const {
    if (!m_container)
        return nullptr;
    auto *model = new AdminGuardViewModel(m_container->adminAuth(), m_container->clock(), owner);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

// The first-run mode distinguishes this wizard from the admin setup page, which takes the same
// services.
SetupWizardViewModel *RootViewModel::makeSetupWizardModel(QObject *owner) const {
    if (!m_container)
        return nullptr;
    auto *model = new SetupWizardViewModel(
        SetupWizardViewModel::Mode::FirstRun, m_container->adminAuth(), m_container->settings(),
        m_container->googleDrive(), m_container->webAuthentication(), owner);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

CustomerScreenFactory *RootViewModel::makeCustomerScreens(QObject *owner) const {
    if (!m_container)
        return nullptr;
    // The factory gets the container by pointer and `owner` as its parent argument.
    auto *factory = new CustomerScreenFactory(m_container, owner);
    QQmlEngine::setObjectOwnership(factory, QQmlEngine::CppOwnership);
    return factory;
}
