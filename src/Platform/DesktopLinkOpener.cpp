#include "Platform/DesktopLinkOpener.h"

#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

#include <csignal>
#include <unistd.h>

namespace {

// How often a caller waiting for the desktop's answer is asked whether it still wants the
// page: a sign-in that ends meanwhile does not hold on to the query.
constexpr qint64 wantedCheckMs = 100;

// How long a query asked to end has before it is killed with what it started.
constexpr std::chrono::milliseconds endGrace{2000};

bool wanted(const ExternalLinkOpener::StillWanted &stillWanted) {
    return !stillWanted || stillWanted();
}

// The handler query in a process group of its own: xdg-mime is a shell script, and what it
// starts would outlive a query ended alone, one more each sign-in. Nothing waits for it on the
// caller's thread (the GUI's): a query still running when this goes is asked to end with its
// group, the group is killed after a grace, and the process object goes once it was reaped.
class HandlerQuery {
public:
    HandlerQuery(const QString &program, const QStringList &arguments)
        : m_process(std::make_unique<QProcess>()) {
        m_process->setProgram(program);
        m_process->setArguments(arguments);
        m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
    }
    ~HandlerQuery() { end(); }
    HandlerQuery(const HandlerQuery &) = delete;
    HandlerQuery &operator=(const HandlerQuery &) = delete;

    [[nodiscard]] QProcess &process() { return *m_process; }

    void start() {
        m_process->start(QIODevice::ReadOnly);
        const auto pid = static_cast<pid_t>(m_process->processId());
        if (pid <= 0)
            return;
        // From this side too, so the group is there for a kill whichever side runs first. It
        // fails harmlessly once the query runs its program: the group was made before.
        ::setpgid(pid, pid);
        m_group = pid;
    }

private:
    void end() {
        if (m_process->state() == QProcess::NotRunning)
            return;
        if (m_group > 0) {
            const pid_t group = m_group;
            ::kill(-group, SIGTERM);
            // Its number stays taken while any of the group lives, and is not handed out
            // again within the grace once none does.
            QTimer::singleShot(endGrace, [group] { ::kill(-group, SIGKILL); });
        } else {
            m_process->kill();
        }
        QProcess *process = m_process.release();
        QObject::connect(process, &QProcess::stateChanged, process,
                         [process](QProcess::ProcessState state) {
                             if (state == QProcess::NotRunning)
                                 process->deleteLater();
                         });
    }

    std::unique_ptr<QProcess> m_process;
    pid_t m_group = 0;
};

// The query's end (or its failure to start) fires `wake` at once.
void wakeWhenEnded(QProcess &process, QTimer &wake) {
    QObject::connect(&process, &QProcess::finished, &wake, [&wake] { wake.start(0); });
    QObject::connect(&process, &QProcess::errorOccurred, &wake, [&wake] { wake.start(0); });
}

int nextWakeMs(const QDeadlineTimer &deadline) {
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, wantedCheckMs));
}

} // namespace

DesktopLinkOpener::DesktopLinkOpener(QStringList handlerQuery, Launcher launcher,
                                     std::chrono::milliseconds queryTimeout)
    : m_handlerQuery(std::move(handlerQuery)), m_launcher(std::move(launcher)),
      m_queryTimeout(queryTimeout) {}

QCoro::Task<DesktopLinkOpener::Handler>
DesktopLinkOpener::askForHandler(StillWanted stillWanted) const {
    if (m_handlerQuery.isEmpty())
        co_return Handler::none;
    // A program that is not there never signals its start; ask the path instead of waiting.
    const QString program = QStandardPaths::findExecutable(m_handlerQuery.first());
    if (program.isEmpty())
        co_return Handler::none;
    const QStringList arguments = m_handlerQuery.mid(1);
    // A query left behind (no longer wanted, or no answer in time) ends with `query`.
    HandlerQuery query(program, arguments);
    QProcess &process = query.process();
    // Declared after the query, so it and its connections go before the query does.
    QTimer wake;
    wake.setSingleShot(true);
    wakeWhenEnded(process, wake);
    const QDeadlineTimer deadline(m_queryTimeout);
    query.start();
    while (process.state() != QProcess::NotRunning) {
        // Once the page is no longer wanted, the answer does not matter.
        if (!wanted(stillWanted))
            co_return Handler::none;
        if (deadline.hasExpired())
            co_return Handler::unknown;
        wake.start(nextWakeMs(deadline));
        co_await wake;
    }
    if (process.error() == QProcess::FailedToStart)
        co_return Handler::none;
    const bool named = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
                       !process.readAllStandardOutput().trimmed().isEmpty();
    co_return named ? Handler::named : Handler::none;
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
    auto asking = askForHandler(stillWanted);
    const Handler handler = co_await std::move(asking);
    // A desktop too busy to answer in time is taken to have its browser: the caller's own
    // time-out ends a wait for a page that never shows.
    if (handler == Handler::none)
        co_return false;
    // The caller may have stopped waiting while the desktop answered: then nothing starts.
    if (!wanted(stillWanted))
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
