#pragma once

#include "App/AppContainer.h"
#include "Database/DatabaseError.h"

#include <QString>

#include <memory>
#include <variant>

// The booth's start-up: make every file the process creates private to its account, open
// and migrate the database, then build the one container.
// When the database cannot be opened nothing else is built or touched, and the window
// shows the error for the rest of the process.
class KilapoApp {
public:
    // `environment` is everything outside the process; the default is the booth's.
    explicit KilapoApp(AppEnvironment environment = {});

    [[nodiscard]] AppContainer *container() const;
    [[nodiscard]] QString errorMessage() const;

private:
    std::variant<std::unique_ptr<AppContainer>, DatabaseError> m_container;
};
