#include "Platform/DesktopLinkOpener.h"

#include <QCoro/QCoroProcess>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

DesktopLinkOpener::DesktopLinkOpener(QStringList handlerQuery, Launcher launcher)
    : m_handlerQuery(std::move(handlerQuery)), m_launcher(std::move(launcher)) {
    if (!m_launcher)
        m_launcher = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

QCoro::Task<bool> DesktopLinkOpener::hasHandler() const {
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
    auto finishing = qCoro(*process).waitForFinished(queryTimeout);
    const bool finished = co_await std::move(finishing);
    if (!finished) {
        process->kill();
        process->waitForFinished(100);
        co_return false;
    }
    const bool named = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0 &&
                       !process->readAllStandardOutput().trimmed().isEmpty();
    co_return named;
}

QCoro::Task<bool> DesktopLinkOpener::open(QUrl url) {
    if (!isOpenable(url))
        co_return false;
    auto asking = hasHandler();
    const bool handled = co_await std::move(asking);
    if (!handled)
        co_return false;
    co_return m_launcher(url);
}
