#pragma once

#include "Database/DatabasePool.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

// The key/value table `settings`, holding the booth's boolean settings as "1" / "0".
class SettingsRepository {
public:
    enum class Key { setupCompleted, biometricEnabled };

    explicit SettingsRepository(std::shared_ptr<DatabasePool> pool);

    [[nodiscard]] static QString storedKey(Key key);

    QCoro::Task<DbResult<std::optional<QString>>> string(Key key) const;
    QCoro::Task<DbResult<void>> set(Key key, const QString &value) const;
    // True exactly when the stored value is the one-character text "1".
    QCoro::Task<DbResult<bool>> boolValue(Key key) const;
    QCoro::Task<DbResult<void>> set(Key key, bool value) const;

private:
    std::shared_ptr<DatabasePool> m_pool;
};
