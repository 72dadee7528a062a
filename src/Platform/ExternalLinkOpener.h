#pragma once

#include <QCoro/QCoroTask>
#include <QUrl>

// Hands a web address to the machine's browser. A kiosk may have no browser at all, so a
// caller that gets false shows the address another way (a QR code to scan).
class ExternalLinkOpener {
public:
    virtual ~ExternalLinkOpener() = default;

    // Answers whether the address went to a browser. An address that is not https with a
    // host is never opened.
    virtual QCoro::Task<bool> open(QUrl url) = 0;

    [[nodiscard]] static bool isOpenable(const QUrl &url) {
        return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
    }
};
