#pragma once

#include "App/AppContainer.h"
#include "App/CustomerScreenFactory.h"
#include "Features/AdminGuard/AdminGuardViewModel.h"
#include "Features/SetupWizard/SetupWizardViewModel.h"
#include "Platform/ScenePhase.h"

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the booth shows: loading, first-run setup or the customer flow, with the admin
// unlock overlay and the admin shell over the flow.
class RootViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY containerChanged)
    Q_PROPERTY(ScenePhase *scenePhase READ scenePhase WRITE setScenePhase NOTIFY scenePhaseChanged)
    // The window the booth is shown in, brought to the front whenever the customer screens
    // take over.
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool showsGuard READ showsGuard NOTIFY showsGuardChanged)
    Q_PROPERTY(bool showsAdmin READ showsAdmin NOTIFY showsAdminChanged)

public:
    // Capitalised: QML reads no lower-case enum keys.
    enum class Phase { Loading, Setup, Ready };
    Q_ENUM(Phase)

    explicit RootViewModel(QObject *parent = nullptr);

    [[nodiscard]] AppContainer *container() const { return m_container; }
    void setContainer(AppContainer *container);
    [[nodiscard]] ScenePhase *scenePhase() const { return m_scenePhase; }
    void setScenePhase(ScenePhase *scenePhase);
    [[nodiscard]] QWindow *window() const { return m_window; }
    void setWindow(QWindow *window);

    [[nodiscard]] Phase phase() const;
    [[nodiscard]] bool showsGuard() const { return m_showsGuard; }
    [[nodiscard]] bool showsAdmin() const { return m_showsAdmin; }

    // The launch task: runs once, when the view first comes on screen.
    Q_INVOKABLE void launch();
    Q_INVOKABLE void openGuard();
    Q_INVOKABLE void unlock();
    Q_INVOKABLE void cancelGuard();
    Q_INVOKABLE void exitAdmin();
    Q_INVOKABLE void finishSetup();

    // A new unlock card's model for one opening of the overlay, owned by `owner` (the overlay)
    // and deleted with it.
    Q_INVOKABLE AdminGuardViewModel *makeGuardModel(QObject *owner) const;
    // The customer navigation's screen factory, owned by `owner` (the customer flow's view).
    Q_INVOKABLE CustomerScreenFactory *makeCustomerScreens(QObject *owner) const;
    // The first-run setup wizard's model, owned by `owner` (the wizard's view).
    Q_INVOKABLE SetupWizardViewModel *makeSetupWizardModel(QObject *owner) const;

Q_SIGNALS:
    void containerChanged();
    void scenePhaseChanged();
    void windowChanged();
    void phaseChanged();
    void showsGuardChanged();
    void showsAdminChanged();

private:
    QCoro::Task<> runLaunch();
    void setSetupCompleted(bool completed);
    void setShowsGuard(bool shows);
    void setShowsAdmin(bool shows);
    void handleScenePhase(ScenePhase::Phase phase);
    void bringWindowToFront();

    QPointer<AppContainer> m_container;
    QPointer<ScenePhase> m_scenePhase;
    QPointer<QWindow> m_window;
    std::optional<bool> m_setupCompleted;
    bool m_launched = false;
    bool m_showsGuard = false;
    bool m_showsAdmin = false;
};
