// Stands in for a desktop browser that opens a window of its own over the booth: a process
// that shows a plain window as large as the screen, prints the window's X id once it is on
// screen, then waits for one line on its input. "go" sends it to the URL in its first argument
// (the sign-in's way back to the booth); anything else, or nothing, leaves it as it is. It
// stays open until it is ended, as a browser window a staff member forgot would.
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QRasterWindow>
#include <QSocketNotifier>
#include <QTest>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace {

class PlainWindow final : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent *) override {
        QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkCyan);
    }
};

} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    if (app.arguments().size() < 2)
        return 2;
    const QUrl target(app.arguments().at(1));

    PlainWindow window;
    window.setTitle(QStringLiteral("Browser"));
    window.resize(1366, 1024);
    window.show();
    window.raise();
    window.requestActivate();
    if (!QTest::qWaitForWindowExposed(&window, 10000))
        return 3;
    std::printf("%llu\n", static_cast<unsigned long long>(window.winId()));
    std::fflush(stdout);

    QNetworkAccessManager network;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        input.setEnabled(false);
        char line[16] = {};
        const ssize_t read = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (read >= 2 && qstrncmp(line, "go", 2) == 0)
            network.get(QNetworkRequest(target));
    });
    return app.exec();
}
