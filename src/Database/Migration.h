#pragma once

#include <QString>

// One schema change, applied once per database file and recorded by its identifier.
struct Migration {
    QString identifier;
    QString sql;
};
