#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Looks at processes a test started, by their pids.
namespace ProcessProbe {

// Whether the process runs (a zombie no longer does).
inline bool runs(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName > 0 && line.mid(afterName + 2, 1) != "Z";
}

// The pid a stand-in wrote to the file; 0 before it did.
inline qint64 readPid(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

} // namespace ProcessProbe
