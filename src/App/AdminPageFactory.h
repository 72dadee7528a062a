/*
 * Declares the factory that QML creates, gives the AppContainer as its `container` property, and
 * then calls once per admin page it shows to get that page's model.
 */
#pragma once

#include "App/AppContainer.h"
#include "Features/AdminCategories/AdminCategoriesViewModel.h"
#include "Features/AdminDashboard/AdminDashboardViewModel.h"
#include "Features/AdminDrive/AdminDriveViewModel.h"
#include "Features/AdminFrames/AdminFramesViewModel.h"
#include "Features/AdminPackages/AdminPackagesViewModel.h"
#include "Features/AdminServerStatus/AdminServerStatusViewModel.h"
#include "Features/AdminSessions/AdminSessionsViewModel.h"
#include "Features/AdminSetup/AdminSetupViewModel.h"
#include "Features/AdminShell/AdminShellViewModel.h"
#include "Features/AdminStorage/AdminStorageViewModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// Makes the admin area's view models from the container's members: one per visit of a page,
// owned by `owner` (the page's host item) and deleted with it, so switching sections drops
// a page together with its model.
class AdminPageFactory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY containerChanged)

public:
    explicit AdminPageFactory(QObject *parent = nullptr);

    [[nodiscard]] AppContainer *container() const { return m_container; }
    // Emits containerChanged only when the pointer actually changes.
    void setContainer(AppContainer *container);

    // Each maker returns a new model, or null while no container is set (the shell's never is).
    // `owner` is passed to the model's constructor.
    Q_INVOKABLE AdminShellViewModel *makeShellModel(QObject *owner) const;
    Q_INVOKABLE AdminDashboardViewModel *makeDashboardModel(QObject *owner) const;
    Q_INVOKABLE AdminServerStatusViewModel *makeServerStatusModel(QObject *owner) const;
    Q_INVOKABLE AdminPackagesViewModel *makePackagesModel(QObject *owner) const;
    Q_INVOKABLE AdminFramesViewModel *makeFramesModel(QObject *owner) const;
    Q_INVOKABLE AdminCategoriesViewModel *makeCategoriesModel(QObject *owner) const;
    Q_INVOKABLE AdminSetupViewModel *makeSetupModel(QObject *owner) const;
    Q_INVOKABLE AdminSessionsViewModel *makeSessionsModel(QObject *owner) const;
    Q_INVOKABLE AdminStorageViewModel *makeStorageModel(QObject *owner) const;
    Q_INVOKABLE AdminDriveViewModel *makeDriveModel(QObject *owner) const;

Q_SIGNALS:
    // Lets QML bindings on `container` re-read it after setContainer.
    void containerChanged();

private:
    // A QPointer, so it reads null once the container is destroyed and the makers then return null
    // instead of touching a dangling pointer.
    QPointer<AppContainer> m_container;
};
