/*
 * Builds one admin view model per call, wiring each to the repositories and services it needs from
 * the current container. Each result is marked C++-owned so the QML engine never deletes it. Every
 * maker except the shell's returns null while no container is set, so QML has to set `container`
 * before it asks for a page that reads data.
 */
#include "App/AdminPageFactory.h"

#include <QQmlEngine>

namespace {
// The model lives as long as its owner; QML must never collect it.
template <typename Model> Model *owned(Model *model) {
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}
} // namespace

AdminPageFactory::AdminPageFactory(QObject *parent) : QObject(parent) {}

// Emits containerChanged only on a real change, so setting the same container again, or null
// twice, does nothing. Models made before the change are not rebuilt.
void AdminPageFactory::setContainer(AppContainer *container) {
    if (m_container == container)
        return;
    m_container = container;
    Q_EMIT containerChanged();
}

// Needs nothing from the container, so it returns a model even before `container` is set.
AdminShellViewModel *AdminPageFactory::makeShellModel(QObject *owner) const {
    return owned(new AdminShellViewModel(owner));
}

AdminDashboardViewModel *AdminPageFactory::makeDashboardModel(QObject *owner) const {
    if (!m_container)
        return nullptr;
    // The empty braces pass a value-initialized argument between the session repository and
    // `owner`.
    return owned(new AdminDashboardViewModel(m_container->sessions(), {}, owner));
}

AdminServerStatusViewModel *AdminPageFactory::makeServerStatusModel(QObject *owner) const {
    if (!m_container)
        return nullptr;
    // The empty braces pass a value-initialized argument between the clock and `owner`.
    return owned(new AdminServerStatusViewModel(m_container->serverStatus(), m_container->clock(),
                                                {}, owner));
}

AdminPackagesViewModel *AdminPageFactory::makePackagesModel(QObject *owner) const {
    if (!m_container)
        return nullptr;
    // Repositories go in by address and services by the container's own pointers. Ownership of
    // both stays with the container.
    return owned(new AdminPackagesViewModel(&m_container->sessionConfigs(), owner));
}

AdminCategoriesViewModel *AdminPageFactory::makeCategoriesModel(QObject *owner) const {
    if (!m_container)
        return nullptr;
    return owned(new AdminCategoriesViewModel(&m_container->categories(), owner));
}

AdminFramesViewModel *AdminPageFactory::makeFramesModel(QObject *owner) const {
    if (!m_container)
        return nullptr;
    // The frames page reads categories and files as well as frames, so it takes three repositories
    // from the same container.
    return owned(new AdminFramesViewModel(&m_container->frames(), &m_container->categories(),
                                          &m_container->files(), owner));
}

AdminSetupViewModel *AdminPageFactory::makeSetupModel(QObject *owner) const {
    if (!m_container)
        return nullptr;
    // Takes the same four services as the first-run wizard that RootViewModel builds, without the
    // wizard's mode argument.
    return owned(new AdminSetupViewModel(m_container->adminAuth(), m_container->settings(),
                                         m_container->googleDrive(),
                                         m_container->webAuthentication(), owner));
}

AdminSessionsViewModel *AdminPageFactory::makeSessionsModel(QObject *owner) const {
    if (!m_container)
        return nullptr;
    return owned(new AdminSessionsViewModel(&m_container->sessions(), m_container->driveUploads(),
                                            m_container->clock(), m_container->linkOpener(),
                                            owner));
}

AdminStorageViewModel *AdminPageFactory::makeStorageModel(QObject *owner) const {
    if (!m_container)
        return nullptr;
    return owned(new AdminStorageViewModel(&m_container->sessions(), &m_container->files(), owner));
}

AdminDriveViewModel *AdminPageFactory::makeDriveModel(QObject *owner) const {
    if (!m_container)
        return nullptr;
    // The Drive page combines session records, the upload queue, the Google sign-in with its
    // browser hand-off, and the link opener.
    return owned(new AdminDriveViewModel(
        &m_container->sessions(), m_container->driveUploads(), m_container->googleDrive(),
        m_container->webAuthentication(), m_container->linkOpener(), owner));
}
