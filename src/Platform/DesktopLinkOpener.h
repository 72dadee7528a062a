#pragma once

#include "Platform/ExternalLinkOpener.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

#include <sys/types.h>

// The desktop's browser, opened through the freedesktop URL handler. The desktop's own
// opener reports success as soon as xdg-open has started, browser or not, so an address is
// only handed over when the desktop names a handler for https.
class DesktopLinkOpener final : public ExternalLinkOpener {
public:
    using Launcher = std::function<bool(const QUrl &)>;

    // `handlerQuery` is the program and arguments that print the https handler's name;
    // `launcher` opens the address. When empty, the desktop's opener (xdg-open) is started
    // on it in a session of its own, which withdraw() can end with the browser it started.
    explicit DesktopLinkOpener(
        QStringList handlerQuery = {QStringLiteral("xdg-mime"), QStringLiteral("query"),
                                    QStringLiteral("default"),
                                    QStringLiteral("x-scheme-handler/https")},
        Launcher launcher = {});

    QCoro::Task<bool> open(QUrl url) override;
    QCoro::Task<bool> openWhile(QUrl url, StillWanted stillWanted) override;
    void withdraw() override;

    static constexpr std::chrono::milliseconds queryTimeout{3000};

private:
    QCoro::Task<bool> hasHandler(StillWanted stillWanted) const;
    bool launchDesktopOpener(const QUrl &url);

    QStringList m_handlerQuery;
    Launcher m_launcher;
    // The process group of the desktop opener the last openWhile() started; 0 when none.
    pid_t m_launchedGroup = 0;
};
