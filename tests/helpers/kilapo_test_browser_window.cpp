// Stands in for a desktop browser that opens a window of its own over the booth: a process
// that shows a plain window, prints the window's X id once it is on screen, then waits for one
// line on its input. "go" sends it to the URL in its last argument (the sign-in's way back to
// the booth); anything else, or nothing, leaves it as it is. It stays open until it is ended,
// as a browser window a staff member forgot would. Each key typed in its window is printed as
// a line "typed <text>".
//
// Options, before the URL:
//   --no-focus        leave the keyboard where it is when the window shows or is clicked, as
//                     a browser does on a display without a window manager (by default the
//                     window takes it, as a window manager would give it)
//   --show-after MS   start as slowly as a browser started cold: the window shows MS ms late
//   --geometry WxH+X+Y  the window's place (by default the whole 1366 x 1024 screen)
//   --log FILE        append "started <pid>" to FILE at the start
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

class PlainWindow final : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent *) override {
        QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkCyan);
    }
    void keyPressEvent(QKeyEvent *event) override {
        if (event->text().isEmpty())
            return;
        std::printf("typed %s\n", event->text().toUtf8().constData());
        std::fflush(stdout);
    }
};

struct Options {
    bool takesFocus = true;
    int showAfterMs = 0;
    QRect geometry{0, 0, 1366, 1024};
    QString log;
    QUrl target;
};

std::optional<Options> parse(const QStringList &arguments) {
    Options options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--no-focus")) {
            options.takesFocus = false;
        } else if (argument == QLatin1String("--show-after") && hasValue) {
            options.showAfterMs = arguments.at(++i).toInt();
        } else if (argument == QLatin1String("--log") && hasValue) {
            options.log = arguments.at(++i);
        } else if (argument == QLatin1String("--geometry") && hasValue) {
            const auto match =
                QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)\\+(\\d+)\\+(\\d+)$"))
                    .match(arguments.at(++i));
            if (!match.hasMatch())
                return std::nullopt;
            options.geometry = QRect(match.captured(3).toInt(), match.captured(4).toInt(),
                                     match.captured(1).toInt(), match.captured(2).toInt());
        } else if (i == arguments.size() - 1) {
            options.target = QUrl(argument);
        } else {
            return std::nullopt;
        }
    }
    if (!options.target.isValid())
        return std::nullopt;
    return options;
}

} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    const std::optional<Options> options = parse(app.arguments());
    if (!options)
        return 2;
    if (!options->log.isEmpty()) {
        QFile log(options->log);
        if (!log.open(QIODevice::Append | QIODevice::Text))
            return 4;
        log.write("started " + QByteArray::number(QCoreApplication::applicationPid()) + '\n');
    }

    PlainWindow window;
    window.setTitle(QStringLiteral("Browser"));
    window.setGeometry(options->geometry);
    // Qt would take the keyboard on a click in the window, where a browser does not.
    if (!options->takesFocus)
        window.setFlag(Qt::WindowDoesNotAcceptFocus);
    const auto show = [&window, &options] {
        window.show();
        if (options->takesFocus) {
            window.raise();
            window.requestActivate();
        }
        if (!QTest::qWaitForWindowExposed(&window, 10000)) {
            QCoreApplication::exit(3);
            return;
        }
        std::printf("%llu\n", static_cast<unsigned long long>(window.winId()));
        std::fflush(stdout);
    };
    QTimer::singleShot(options->showAfterMs, &window, show);

    QNetworkAccessManager network;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        input.setEnabled(false);
        char line[16] = {};
        const ssize_t read = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (read >= 2 && qstrncmp(line, "go", 2) == 0)
            network.get(QNetworkRequest(options->target));
    });
    return app.exec();
}
