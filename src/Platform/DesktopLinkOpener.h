#pragma once

#include "Platform/ExternalLinkOpener.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

#include <sys/types.h>

// The desktop's browser, opened through the freedesktop URL handler. The desktop's own
// opener reports success as soon as xdg-open has started, browser or not, so an address is
// not handed over when the desktop answers that it has no handler for https (or cannot be
// asked at all). A desktop that gives no answer in time is a busy one, not one without a
// browser: the address is handed over then.
class DesktopLinkOpener final : public ExternalLinkOpener {
public:
    using Launcher = std::function<bool(const QUrl &)>;

    // A booth rendering a session on two cores took over two seconds to answer; this leaves
    // it ample room while still ending a query that hangs.
    static constexpr std::chrono::milliseconds defaultQueryTimeout{std::chrono::seconds(30)};

    // `handlerQuery` is the program and arguments that print the https handler's name, given
    // `queryTimeout` to answer; a query left unanswered (out of time, or the page no longer
    // wanted) is ended with all it started, and nobody waits for it to go. `launcher` opens
    // the address. When empty, the desktop's opener (xdg-open) is started on it in a session
    // of its own, which withdraw() can end with the browser it started.
    explicit DesktopLinkOpener(
        QStringList handlerQuery = {QStringLiteral("xdg-mime"), QStringLiteral("query"),
                                    QStringLiteral("default"),
                                    QStringLiteral("x-scheme-handler/https")},
        Launcher launcher = {}, std::chrono::milliseconds queryTimeout = defaultQueryTimeout);

    QCoro::Task<bool> open(QUrl url) override;
    QCoro::Task<bool> openWhile(QUrl url, StillWanted stillWanted) override;
    void withdraw() override;

private:
    enum class Handler { named, none, unknown };

    QCoro::Task<Handler> askForHandler(StillWanted stillWanted) const;
    bool launchDesktopOpener(const QUrl &url);

    QStringList m_handlerQuery;
    Launcher m_launcher;
    std::chrono::milliseconds m_queryTimeout;
    // The process group of the desktop opener the last openWhile() started; 0 when none.
    pid_t m_launchedGroup = 0;
};
