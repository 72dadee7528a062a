#pragma once

#include "Database/AppDatabase.h"
#include "Repositories/SessionConfigRepository.h"
#include "Repositories/SettingsRepository.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The one owner of every repository and service, built once at start-up in a fixed order
// and kept for the life of the process. Views get it, or the members they need, from their
// parent.
class AppContainer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built once at start-up")

public:
    explicit AppContainer(AppDatabase database, QObject *parent = nullptr);
    ~AppContainer() override;

    [[nodiscard]] const AppDatabase &database() const { return m_database; }
    [[nodiscard]] SettingsRepository &settings() const { return *m_settings; }
    [[nodiscard]] SessionConfigRepository &sessionConfigs() const { return *m_sessionConfigs; }

private:
    AppDatabase m_database;
    std::unique_ptr<SettingsRepository> m_settings;
    std::unique_ptr<SessionConfigRepository> m_sessionConfigs;
};
