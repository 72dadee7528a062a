#pragma once

#include <QCoro/QCoroTask>
#include <QUrl>

#include <functional>

// Hands a web address to the machine's browser. A kiosk may have no browser at all, so a
// caller that gets false shows the address another way (a QR code to scan).
class ExternalLinkOpener {
public:
    // Answers whether the caller still wants the page it asked for.
    using StillWanted = std::function<bool()>;

    virtual ~ExternalLinkOpener() = default;

    // Answers whether the address went to a browser. An address that is not https with a
    // host is never opened.
    virtual QCoro::Task<bool> open(QUrl url) = 0;

    // open(), for a caller that can stop wanting the page while the desktop is still asked
    // (a sign-in that ends meanwhile): `stillWanted` is asked after every wait and, while a
    // wait lasts, every so often; once it answers false the waiting stops, nothing is launched
    // and the answer is false.
    virtual QCoro::Task<bool> openWhile(QUrl url, StillWanted stillWanted);

    // Ends the program the last openWhile() launched, with what it started, while they still
    // run: a browser started cold for a page nobody wants anymore would otherwise show up
    // seconds later. A browser that was already running and only took the page is left as
    // it is. Nothing when nothing was launched.
    virtual void withdraw() {}

    [[nodiscard]] static bool isOpenable(const QUrl &url) {
        return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
    }
};

// An opener that does not wait before it launches has nothing to check in between.
inline QCoro::Task<bool> ExternalLinkOpener::openWhile(QUrl url, StillWanted stillWanted) {
    if (stillWanted && !stillWanted())
        co_return false;
    auto opening = open(std::move(url));
    const bool opened = co_await std::move(opening);
    co_return opened;
}
