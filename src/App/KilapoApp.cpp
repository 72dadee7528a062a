#include "App/KilapoApp.h"

KilapoApp::KilapoApp()
{
    auto database = AppDatabase::openOnDisk();
    if (!database) {
        m_container = database.error();
        return;
    }
    m_container = std::make_unique<AppContainer>(std::move(*database));
}

AppContainer *KilapoApp::container() const
{
    const auto *built = std::get_if<std::unique_ptr<AppContainer>>(&m_container);
    return built ? built->get() : nullptr;
}

QString KilapoApp::errorMessage() const
{
    const auto *error = std::get_if<DatabaseError>(&m_container);
    return error ? error->message : QString();
}
