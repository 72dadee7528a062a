#pragma once

#include "Platform/ExternalLinkOpener.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

// The desktop's browser, opened through the freedesktop URL handler. The desktop's own
// opener reports success as soon as xdg-open has started, browser or not, so an address is
// only handed over when the desktop names a handler for https.
class DesktopLinkOpener final : public ExternalLinkOpener {
public:
    using Launcher = std::function<bool(const QUrl &)>;

    // `handlerQuery` is the program and arguments that print the https handler's name;
    // `launcher` opens the address (QDesktopServices::openUrl when empty).
    explicit DesktopLinkOpener(
        QStringList handlerQuery = {QStringLiteral("xdg-mime"), QStringLiteral("query"),
                                    QStringLiteral("default"),
                                    QStringLiteral("x-scheme-handler/https")},
        Launcher launcher = {});

    QCoro::Task<bool> open(QUrl url) override;

    static constexpr std::chrono::milliseconds queryTimeout{3000};

private:
    QCoro::Task<bool> hasHandler() const;

    QStringList m_handlerQuery;
    Launcher m_launcher;
};
