#include "App/KilapoApp.h"

#include <sys/stat.h>

KilapoApp::KilapoApp(AppEnvironment environment) {
    // Photos, clips, renders and the database are customers' data: nothing the booth creates
    // may be readable by another account on the machine, whatever mask it was started with.
    ::umask(S_IRWXG | S_IRWXO);
    auto database = AppDatabase::openOnDisk();
    if (!database) {
        // Nothing else is built: no backend client, no secret store, no camera.
        m_container = database.error();
        return;
    }
    auto container = std::make_unique<AppContainer>(std::move(*database), std::move(environment));
    // The backend identity and the Drive account arrive a moment later; services refuse to
    // call out until then.
    container->credentials()->load(container->keychain());
    container->googleDrive()->load();
    m_container = std::move(container);
}

AppContainer *KilapoApp::container() const {
    const auto *built = std::get_if<std::unique_ptr<AppContainer>>(&m_container);
    return built ? built->get() : nullptr;
}

QString KilapoApp::errorMessage() const {
    const auto *error = std::get_if<DatabaseError>(&m_container);
    return error ? error->message : QString();
}
