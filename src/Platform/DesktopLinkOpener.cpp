#include "Platform/DesktopLinkOpener.h"

#include <QCoro/QCoroProcess>
#include <QProcess>
#include <QStandardPaths>

#include <memory>
#include <utility>

#include <csignal>
#include <unistd.h>

namespace {

bool wanted(const ExternalLinkOpener::StillWanted &stillWanted) {
    return !stillWanted || stillWanted();
}

void endQuery(QProcess &process) {
    process.kill();
    process.waitForFinished(100);
}

} // namespace

DesktopLinkOpener::DesktopLinkOpener(QStringList handlerQuery, Launcher launcher)
    : m_handlerQuery(std::move(handlerQuery)), m_launcher(std::move(launcher)) {}

QCoro::Task<bool> DesktopLinkOpener::hasHandler(StillWanted stillWanted) const {
    if (m_handlerQuery.isEmpty())
        co_return false;
    // A program that is not there never signals its start; ask the path instead of waiting.
    const QString program = QStandardPaths::findExecutable(m_handlerQuery.first());
    if (program.isEmpty())
        co_return false;
    const QStringList arguments = m_handlerQuery.mid(1);
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    auto starting = qCoro(*process).start(QIODevice::ReadOnly, queryTimeout);
    const bool started = co_await std::move(starting);
    if (!started)
        co_return false;
    if (!wanted(stillWanted)) {
        endQuery(*process);
        co_return false;
    }
    auto finishing = qCoro(*process).waitForFinished(queryTimeout);
    const bool finished = co_await std::move(finishing);
    if (!finished) {
        endQuery(*process);
        co_return false;
    }
    const bool named = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0 &&
                       !process->readAllStandardOutput().trimmed().isEmpty();
    co_return named;
}

QCoro::Task<bool> DesktopLinkOpener::open(QUrl url) {
    const StillWanted always;
    auto opening = openWhile(std::move(url), always);
    const bool opened = co_await std::move(opening);
    co_return opened;
}

QCoro::Task<bool> DesktopLinkOpener::openWhile(QUrl url, StillWanted stillWanted) {
    m_launchedGroup = 0;
    if (!isOpenable(url) || !wanted(stillWanted))
        co_return false;
    auto asking = hasHandler(stillWanted);
    const bool handled = co_await std::move(asking);
    // The caller may have stopped waiting while the desktop answered: then nothing starts.
    if (!handled || !wanted(stillWanted))
        co_return false;
    co_return m_launcher ? m_launcher(url) : launchDesktopOpener(url);
}

bool DesktopLinkOpener::launchDesktopOpener(const QUrl &url) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty())
        return false;
    QProcess opener;
    opener.setProgram(program);
    opener.setArguments({url.toString(QUrl::FullyEncoded)});
    // A detached process runs in a session of its own: its group holds the opener and the
    // browser it starts, and nothing of the booth's.
    qint64 pid = 0;
    if (!opener.startDetached(&pid))
        return false;
    const pid_t group = ::getpgid(static_cast<pid_t>(pid));
    if (group > 1 && group != ::getpgid(0))
        m_launchedGroup = group;
    return true;
}

void DesktopLinkOpener::withdraw() {
    const pid_t group = std::exchange(m_launchedGroup, 0);
    if (group > 1)
        ::kill(-group, SIGTERM);
}
