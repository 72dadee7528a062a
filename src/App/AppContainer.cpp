#include "App/AppContainer.h"

AppContainer::AppContainer(AppDatabase database, QObject *parent)
    : QObject(parent), m_database(std::move(database))
{
    const auto &writer = m_database.writer();
    m_settings = std::make_unique<SettingsRepository>(writer);
    m_sessionConfigs = std::make_unique<SessionConfigRepository>(writer);
}

AppContainer::~AppContainer() = default;
