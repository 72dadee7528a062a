// KILAPO_TEST_NEEDS_DISPLAY: starts the real booth binary on the X server, taps it and reads it.
// KILAPO_TEST_RUN_SERIAL: it taps and reads the whole X screen: no other window may be on it.
#include "Services/Camera/FakeCamera.h"
#include "Services/Secrets/AdminAuthService.h"
#include "Services/Secrets/KeychainStore.h"
#include "support/BoothBackend.h"
#include "support/BoothDataFolder.h"
#include "support/BoothRig.h"
#include "support/BoothWindow.h"
#include "support/MediaProbe.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int busyMachine = 60000;
const QString boothPath = QStringLiteral(KILAPO_BINARY_DIR "/bin/kilapo");

// Where the customer's controls lie on the booth's 1366 × 1024 screen.
constexpr QPoint screenMiddle{683, 512};
// Where each screen shows the text the test reads.
constexpr QRect standbyPrompt{0, 730, 1366, 70};
constexpr QRect stepTitle{0, 95, 1366, 90};
constexpr QRect titleUnderTimer{0, 150, 1366, 90};
constexpr QPoint nameInput{1102, 425};
constexpr QPoint packageCard{683, 394};
constexpr QPoint packageContinue{682, 646};
constexpr QPoint firstFrame{682, 444};
constexpr QPoint frameContinue{682, 653};
// "Bagikan" under the result's QR card.
constexpr QPoint shareButton{356, 679};
// The way into the admin area and about it.
constexpr QPoint standbyAdmin{1300, 60};
constexpr QPoint sidebarDrive{105, 420};
constexpr QPoint driveConnect{1251, 176};
// Beside "Connect" while the sign-in is open.
constexpr QPoint driveCancel{1063, 176};
constexpr QPoint exitAdmin{150, 950};
const QString adminPassword = QStringLiteral("kasir-1234");

bool run(const QString &program, const QStringList &arguments, QByteArray *out = nullptr) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (out)
        *out = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void tap(QPoint point) {
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
         QStringLiteral("click"), QStringLiteral("1")});
}

void typeOnKeys(const QString &text) {
    run(QStringLiteral("xdotool"),
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
}

void pressKey(const QString &key) {
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
}

// The X server's visible windows, by id.
QStringList visibleWindows() {
    QByteArray out;
    // No window at all ends the search with a non-zero status and no output.
    run(QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
         QString()},
        &out);
    return QString::fromLatin1(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The process that made the window, as the window says; 0 when it names none.
qint64 windowProcess(const QString &window) {
    QByteArray out;
    if (!run(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), window}, &out))
        return 0;
    return out.trimmed().toLongLong();
}

// The whole X screen, as `import` reads it.
QImage grabScreen(const QString &path) {
    if (!run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path}))
        return {};
    return QImage(path);
}

// What tesseract reads in a band of the screen shot, lower-cased and without white space.
// The pixel font reads best cut free of its surroundings, black on white, enlarged and
// softened.
QString readText(const QString &shotPath, QRect band) {
    const QString prepared = shotPath + QStringLiteral(".ocr.png");
    const QString crop = QStringLiteral("%1x%2+%3+%4")
                             .arg(band.width())
                             .arg(band.height())
                             .arg(band.x())
                             .arg(band.y());
    if (!run(QStringLiteral("convert"),
             {shotPath, QStringLiteral("-crop"), crop, QStringLiteral("+repage"),
              QStringLiteral("-colorspace"), QStringLiteral("Gray"), QStringLiteral("-threshold"),
              QStringLiteral("95%"), QStringLiteral("-resize"), QStringLiteral("400%"),
              QStringLiteral("-blur"), QStringLiteral("0x2"), prepared}))
        return {};
    QProcess ocr;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    ocr.setProcessEnvironment(env);
    ocr.start(QStringLiteral("tesseract"),
              {prepared, QStringLiteral("stdout"), QStringLiteral("--psm"), QStringLiteral("7")});
    if (!ocr.waitForFinished(120000)) {
        ocr.kill();
        ocr.waitForFinished();
        return {};
    }
    return QString::fromUtf8(ocr.readAllStandardOutput())
        .toLower()
        .remove(QRegularExpression(QStringLiteral("\\s")));
}

// Whether `expected` appears in the OCR text with at most a few letters misread, dropped or
// added: the pixel font's M and W, for one, read as other letters now and then. The
// smallest edit distance of `expected` to any part of `text`.
bool readsLike(const QString &text, const QString &expected) {
    std::vector<int> previous(expected.size() + 1);
    std::vector<int> current(expected.size() + 1);
    for (qsizetype j = 0; j <= expected.size(); ++j)
        previous[j] = int(j);
    int best = previous[expected.size()];
    for (qsizetype i = 1; i <= text.size(); ++i) {
        current[0] = 0; // a match may start anywhere in the text
        for (qsizetype j = 1; j <= expected.size(); ++j) {
            const int substitute = previous[j - 1] + (text[i - 1] == expected[j - 1] ? 0 : 1);
            current[j] = std::min({substitute, previous[j] + 1, current[j - 1] + 1});
        }
        best = std::min(best, current[expected.size()]);
        std::swap(previous, current);
    }
    return best * 10 <= expected.size() * 3;
}

// The X server's topmost window that is on screen (a menu or tooltip aside). Xvfb runs no
// window manager: top-level windows are the root window's children, bottom to top.
QString topmostWindow() {
    xcb_connection_t *c =
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr), &std::free);
    if (!tree)
        return {};
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr),
            &std::free);
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
            !attributes->override_redirect)
            return QString::number(children[i]);
    }
    return {};
}

// The lines of a file, empty when there is none.
QStringList linesOf(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A desktop whose https handler is the stand-in browser (tests/helpers), as xdg-mime and
// xdg-open find it: a desktop file in the booth's data home, named the default in a
// mimeapps.list of its own. The desktop takes `queryDelayMs` to name its handler, and the
// stand-in, a browser started cold, shows its window `showAfterMs` after its start, leaving
// the keyboard where it is. Each start is logged in startLog().
class FakeDesktop {
public:
    FakeDesktop(const QString &dataHome, int queryDelayMs, int showAfterMs) {
        const QString browser =
            QStringLiteral(KILAPO_BINARY_DIR "/tests/kilapo_test_browser_window");
        QDir().mkpath(dataHome + QStringLiteral("/applications"));
        QDir().mkpath(m_dir.filePath(QStringLiteral("config")));
        QDir().mkpath(m_dir.filePath(QStringLiteral("bin")));
        write(dataHome + QStringLiteral("/applications/kilapo-test-browser.desktop"),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=Browser\n"
                             "Exec=%1 --no-focus --show-after %2 --log %3 %u\n")
                  .arg(browser)
                  .arg(showAfterMs)
                  .arg(startLog()));
        write(m_dir.filePath(QStringLiteral("config/mimeapps.list")),
              QStringLiteral("[Default Applications]\n"
                             "x-scheme-handler/https=kilapo-test-browser.desktop\n"));
        const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        write(m_dir.filePath(QStringLiteral("bin/xdg-mime")),
              QStringLiteral("#!/bin/sh\necho \"$*\" >> %1\nsleep %2\nexec %3 \"$@\"\n")
                  .arg(queryLog())
                  .arg(queryDelayMs / 1000.0)
                  .arg(xdgMime));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("bin/xdg-mime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void insertInto(QProcessEnvironment &env) const {
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("X-Generic"));
        env.insert(QStringLiteral("PATH"), m_dir.filePath(QStringLiteral("bin")) +
                                               QLatin1Char(':') +
                                               env.value(QStringLiteral("PATH")));
    }

    [[nodiscard]] QString startLog() const { return m_dir.filePath(QStringLiteral("started")); }
    [[nodiscard]] QString queryLog() const { return m_dir.filePath(QStringLiteral("asked")); }
    // How often the desktop was asked for its https handler.
    [[nodiscard]] int queries() const { return int(linesOf(queryLog()).size()); }
    [[nodiscard]] int starts() const { return int(linesOf(startLog()).size()); }
    // The stand-in's processes that still run, by the ids they logged.
    [[nodiscard]] QList<qint64> running() const {
        QList<qint64> pids;
        for (const QString &line : linesOf(startLog())) {
            const qint64 pid = line.section(QLatin1Char(' '), 1).toLongLong();
            QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (command.open(QIODevice::ReadOnly) &&
                command.readAll().contains("kilapo_test_browser_window"))
                pids.append(pid);
        }
        return pids;
    }

private:
    static void write(const QString &path, const QString &text) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(text.toUtf8());
    }

    QTemporaryDir m_dir;
};

// The share of the screen's pixels in the colour, within a small tolerance.
double shareOfColour(const QImage &image, QColor colour) {
    if (image.isNull())
        return 0;
    qint64 matching = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            if (closeColour(image.pixelColor(x, y), colour, 12))
                ++matching;
        }
    }
    return double(matching) / (double(image.width() / 2) * double(image.height() / 2));
}

} // namespace

// The booth binary as built for tests, on a seeded data folder, the fake camera and a local
// backend: a customer starts a session by touch, reaches the camera, lets the session's time
// run out there and finds the result, whose "Bagikan" starts no other program; left
// untouched, the result goes back to standby.
class TestBoothBinary : public QObject {
    Q_OBJECT

private:
    std::shared_ptr<KeychainStore> m_keychain;
    QTemporaryDir m_shots;
    int m_shotNumber = 0;

    // Grabs the screen (kept in the build's screenshots/ too) and reads the text in `band`.
    QString readScreen(const QString &step, QRect band, QImage *image = nullptr) {
        const QString path =
            m_shots.filePath(QStringLiteral("%1-%2.png").arg(++m_shotNumber).arg(step));
        const QImage shot = grabScreen(path);
        const QString kept =
            QStringLiteral(KILAPO_BINARY_DIR "/screenshots/booth-binary-%1.png").arg(step);
        QDir().mkpath(QFileInfo(kept).path());
        QFile::remove(kept);
        QFile::copy(path, kept);
        if (image)
            *image = shot;
        return band.isEmpty() ? QString() : readText(path, band);
    }

    // Reads the band until it shows `words` (lower case, no spaces).
    bool waitForText(const QString &step, QRect band, const QString &words, QProcess &booth) {
        QString text;
        for (int attempt = 0; attempt < 8; ++attempt) {
            QTest::qWait(500 * (attempt + 1));
            if (booth.state() != QProcess::Running)
                return false;
            text = readScreen(step, band);
            if (readsLike(text, words))
                return true;
        }
        qWarning("the screen read \"%s\"", qPrintable(text));
        return false;
    }

    // Opens the admin area from standby, as staff do with a hardware keyboard: the card opens
    // with its field taking the keys, the on-screen keyboard up beneath it.
    bool unlockAdmin(QProcess &booth) {
        tap(standbyAdmin);
        QTest::qWait(1500);
        readScreen(QStringLiteral("unlock"), {});
        typeOnKeys(adminPassword);
        pressKey(QStringLiteral("Return"));
        QTest::qWait(2000);
        readScreen(QStringLiteral("admin"), {});
        return booth.state() == QProcess::Running;
    }

    // Whether the booth's window is the topmost on screen, its standby showing.
    bool standbyOnTop(const QString &step, QProcess &booth) {
        const QString top = topmostWindow();
        if (windowProcess(top) != booth.processId()) {
            readScreen(step, {});
            qWarning("window %s is on top", qPrintable(top));
            return false;
        }
        return waitForText(step, standbyPrompt, QStringLiteral("tekandimanasajauntukmemulai"),
                           booth);
    }

    static QProcessEnvironment boothEnvironment(const BoothDataFolder &data, const QUrl &backend) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data.home());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("KILAPO_TEST_CAMERA"), QStringLiteral("fake"));
        env.insert(QStringLiteral("KILAPO_TEST_BACKEND_URL"), backend.toString());
        return env;
    }

private Q_SLOTS:
    void initTestCase() {
#ifndef KILAPO_TEST_SEAMS
        QSKIP("this build has no test seam (KILAPO_TEST_SEAMS is off)");
#endif
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server (ctest starts one for each display test)");
        for (const char *tool : {"xdotool", "import", "convert", "tesseract", "zbarimg"})
            QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(), tool);
        QVERIFY(QFileInfo::exists(boothPath));
        // The booth reads its credentials where the operator stores them. Only a keyring of
        // the suite's own may be written there: one that already holds them is a real one.
        m_keychain = std::make_shared<KeychainStore>(QStringLiteral("id.sorvalind.kilapo"));
        const auto existing = await(m_keychain->readJson(KeychainStore::Key::backendCredentials));
        QVERIFY2(existing.has_value(), "no Secret Service (scripts/test starts one)");
        if (existing->has_value()) {
            m_keychain.reset();
            QSKIP("this keyring holds backend credentials already: run under scripts/test");
        }
        QVERIFY(await(m_keychain->writeJson(BoothRig::credentialsItem(),
                                            KeychainStore::Key::backendCredentials)));
        // The admin password, stored with few rounds so that the unlock is quick.
        const QByteArray salt("0123456789abcdef");
        const auto key = AdminAuthService::deriveKey(adminPassword.toUtf8(), salt, 1000);
        QVERIFY(key.has_value());
        const QJsonObject record{{QStringLiteral("salt"), QString::fromLatin1(salt.toBase64())},
                                 {QStringLiteral("iterations"), 1000},
                                 {QStringLiteral("hash"), QString::fromLatin1(key->toBase64())}};
        QVERIFY(await(m_keychain->writeJson(record, KeychainStore::Key::adminPassword)));
    }

    void cleanupTestCase() {
        if (m_keychain) {
            await(m_keychain->remove(KeychainStore::Key::backendCredentials));
            await(m_keychain->remove(KeychainStore::Key::adminPassword));
        }
    }

    void refusesABackendAnywhereElse_data() {
        QTest::addColumn<QString>("url");
        QTest::newRow("the real backend") << QStringLiteral("https://api.kilapo.id");
        QTest::newRow("https on the loopback address") << QStringLiteral("https://127.0.0.1:%1");
        QTest::newRow("another host") << QStringLiteral("http://192.0.2.10:%1");
        QTest::newRow("localhost by name") << QStringLiteral("http://localhost:%1");
    }

    void refusesABackendAnywhereElse() {
        QFETCH(QString, url);
        BoothDataFolder data;
        BoothBackend backend;
        QProcess booth;
        booth.setProcessEnvironment(boothEnvironment(
            data, QUrl(url.contains(QLatin1String("%1")) ? url.arg(backend.port()) : url)));
        booth.start(boothPath);
        QVERIFY(booth.waitForStarted(10000));
        QVERIFY2(booth.waitForFinished(busyMachine), "the booth started on a refused backend");
        QVERIFY(booth.exitCode() != 0);
        const QByteArray error = booth.readAllStandardError().trimmed();
        QVERIFY2(!error.isEmpty() && !error.contains('\n'), error.constData());
        QVERIFY2(error.contains("KILAPO_TEST_BACKEND_URL"), error.constData());
        QCOMPARE(backend.requestCount(), 0);
    }

    // Staff press "Connect" on the Drive page and leave before the browser has shown
    // anything: no browser is started for the sign-in afterwards, one still starting never
    // shows up, and the customer's standby is in front after "Exit admin".
    void aSignInLeftEarlyLeavesNothingOverTheStandby_data() {
        QTest::addColumn<int>("queryDelayMs");
        QTest::addColumn<int>("showAfterMs");
        QTest::addColumn<bool>("cancelFirst");
        QTest::addColumn<int>("browserStarts");
        QTest::newRow("cancelled while the desktop is asked for its browser")
            << 2000 << 0 << true << 0;
        QTest::newRow("left before the browser's window shows") << 0 << 4000 << false << 1;
    }

    void aSignInLeftEarlyLeavesNothingOverTheStandby() {
        QFETCH(int, queryDelayMs);
        QFETCH(int, showAfterMs);
        QFETCH(bool, cancelFirst);
        QFETCH(int, browserStarts);
        BoothDataFolder data;
        BoothBackend backend;
        const FakeDesktop desktop(data.home(), queryDelayMs, showAfterMs);
        QProcessEnvironment env = boothEnvironment(data, backend.baseUrl());
        env.insert(QStringLiteral("KILAPO_TEST_GOOGLE"), QStringLiteral("fake"));
        desktop.insertInto(env);
        QProcess booth;
        booth.setProcessEnvironment(env);
        booth.start(boothPath);
        QVERIFY(booth.waitForStarted(10000));
        const auto stop = qScopeGuard([&] {
            for (const qint64 pid : desktop.running())
                ::kill(pid_t(pid), SIGKILL);
            booth.kill();
            booth.waitForFinished(5000);
        });
        QVERIFY(waitForText(QStringLiteral("signin-standby"), standbyPrompt,
                            QStringLiteral("tekandimanasajauntukmemulai"), booth));
        QVERIFY(unlockAdmin(booth));
        tap(sidebarDrive);
        QTest::qWait(1500);
        readScreen(QStringLiteral("signin-drive"), {});
        tap(driveConnect);
        QTRY_VERIFY_WITH_TIMEOUT(desktop.queries() > 0, busyMachine);
        if (browserStarts > 0)
            QTRY_COMPARE_WITH_TIMEOUT(desktop.starts(), browserStarts, busyMachine);
        readScreen(QStringLiteral("signin-connecting"), {});
        if (cancelFirst)
            tap(driveCancel);
        tap(exitAdmin);

        // Past the desktop's answer and the browser's start (xdg-open asks the desktop again).
        QTest::qWait(2 * queryDelayMs + showAfterMs + 2000);
        QCOMPARE(desktop.starts(), browserStarts);
        QVERIFY(standbyOnTop(QStringLiteral("signin-left"), booth));
        // The browser still starting was ended with the sign-in.
        QCOMPARE(desktop.running(), QList<qint64>());
    }

    // A window another program opened over the admin area (a Drive page staff looked at)
    // goes beneath the booth's when the customer screens take over.
    void exitAdminBringsTheBoothOverOtherWindows() {
        BoothDataFolder data;
        BoothBackend backend;
        QProcess booth;
        booth.setProcessEnvironment(boothEnvironment(data, backend.baseUrl()));
        booth.start(boothPath);
        QVERIFY(booth.waitForStarted(10000));
        QProcess browser;
        const auto stop = qScopeGuard([&] {
            browser.kill();
            browser.waitForFinished(5000);
            booth.kill();
            booth.waitForFinished(5000);
        });
        QVERIFY(waitForText(QStringLiteral("exit-standby"), standbyPrompt,
                            QStringLiteral("tekandimanasajauntukmemulai"), booth));
        QVERIFY(unlockAdmin(booth));

        // Beside the sidebar, clear of "Exit admin".
        browser.start(QStringLiteral(KILAPO_BINARY_DIR "/tests/kilapo_test_browser_window"),
                      {QStringLiteral("--geometry"), QStringLiteral("600x400+600+300"),
                       QStringLiteral("https://drive.google.com/")});
        QVERIFY(browser.waitForReadyRead(busyMachine));
        const QString other = QString::number(browser.readLine().trimmed().toULongLong());
        QTRY_COMPARE(topmostWindow(), other);
        readScreen(QStringLiteral("exit-covered"), {});

        tap(exitAdmin);
        QVERIFY(standbyOnTop(QStringLiteral("exit-standby-again"), booth));
        QCOMPARE(browser.state(), QProcess::Running);
    }

    void aCustomerReachesTheCameraAndTheResultByTouch() {
        // Time enough to choose the frame; it runs out at the camera.
        BoothPackage quick;
        quick.durationSeconds = 45;
        BoothDataFolder data({quick});
        BoothBackend backend;
        QProcess booth;
        booth.setProcessEnvironment(boothEnvironment(data, backend.baseUrl()));
        booth.start(boothPath);
        QVERIFY(booth.waitForStarted(10000));
        const auto stop = qScopeGuard([&] {
            booth.kill();
            booth.waitForFinished(5000);
        });

        QVERIFY(waitForText(QStringLiteral("standby"), standbyPrompt,
                            QStringLiteral("tekandimanasajauntukmemulai"), booth));
        tap(screenMiddle);
        QVERIFY(waitForText(QStringLiteral("details"), stepTitle, QStringLiteral("kenalanduluyuk!"),
                            booth));

        tap(nameInput);
        QTest::qWait(500);
        typeOnKeys(QStringLiteral("Ayu Lestari"));
        pressKey(QStringLiteral("Return"));
        typeOnKeys(QStringLiteral("ayu@example.com"));
        pressKey(QStringLiteral("Return"));
        QVERIFY(waitForText(QStringLiteral("package"), stepTitle,
                            QStringLiteral("eitspilihwaktusesidulu"), booth));
        tap(packageCard);
        QTest::qWait(400);
        tap(packageContinue);

        // The pay request carries the stored identity, for the package's price.
        QVERIFY(backend.waitForRequests(1, std::chrono::milliseconds(busyMachine)));
        const auto pays = backend.requests(BoothBackend::payPath);
        QCOMPARE(pays.size(), 1);
        QCOMPARE(pays.first().header("Authorization"),
                 QByteArray("Bearer ") + BoothRig::credentials.accessKey.toUtf8());
        QCOMPARE(pays.first()
                     .json()
                     .value(QStringLiteral("metadata"))
                     .toObject()
                     .value(QStringLiteral("deviceId"))
                     .toString(),
                 BoothRig::credentials.deviceId);
        QCOMPARE(pays.first().json().value(QStringLiteral("customerName")).toString(),
                 QStringLiteral("Ayu Lestari"));
        QCOMPARE(pays.first().json().value(QStringLiteral("amount")).toInteger(),
                 data.packages().front().basePrice);

        QStringList codes;
        for (int attempt = 0; attempt < 10 && codes.isEmpty(); ++attempt) {
            QTest::qWait(500);
            QImage screen;
            readScreen(QStringLiteral("payment"), {}, &screen);
            codes = readQrCodes(screen);
        }
        QCOMPARE(codes, QStringList{BoothBackend::qrisText});

        backend.setPaymentStatus(QStringLiteral("paid"));
        QVERIFY(waitForText(QStringLiteral("frame"), titleUnderTimer,
                            QStringLiteral("cariframeyangkamubanget"), booth));
        tap(firstFrame);
        QTest::qWait(400);
        tap(frameContinue);

        // The camera's feed shows the fake camera's fill.
        const QColor fill = FakeCamera::fillColour(0);
        double share = 0;
        for (int attempt = 0; attempt < 10 && share < 0.05; ++attempt) {
            QTest::qWait(750);
            QImage screen;
            readScreen(QStringLiteral("capture"), {}, &screen);
            share = shareOfColour(screen, fill);
        }
        QVERIFY2(share >= 0.05, qPrintable(QString::number(share)));
        QVERIFY(booth.state() == QProcess::Running);

        // Nobody takes a photo: at the deadline the session goes on through review to the
        // result by itself.
        bool atResult = false;
        QString title;
        QElapsedTimer waiting;
        waiting.start();
        while (!atResult && waiting.elapsed() < 2 * busyMachine &&
               booth.state() == QProcess::Running) {
            QTest::qWait(2000);
            title = readScreen(QStringLiteral("result"), stepTitle);
            // The title's M and W read badly in the pixel font: its first two words suffice.
            atResult = readsLike(title, QStringLiteral("bawapulang"));
        }
        QVERIFY2(atResult, qPrintable(title));

        // "Bagikan" opens nothing outside the booth: no other window appears.
        QTest::qWait(3000);
        const QStringList before = visibleWindows();
        QVERIFY(!before.isEmpty());
        tap(shareButton);
        QElapsedTimer untouched;
        untouched.start();
        QTest::qWait(3000);
        readScreen(QStringLiteral("result-share"), {});
        for (const QString &window : visibleWindows()) {
            if (before.contains(window))
                continue;
            QCOMPARE(windowProcess(window), booth.processId());
        }
        QVERIFY(booth.state() == QProcess::Running);
        QVERIFY(waitForText(QStringLiteral("result-after-share"), stepTitle,
                            QStringLiteral("bawapulang"), booth));

        // Left untouched, the result (its share panel open) goes back to standby by itself
        // after the walk-away limit of 120 s, and the next customer finds it.
        bool atStandby = false;
        QString prompt;
        while (!atStandby && untouched.elapsed() < 120000 + busyMachine &&
               booth.state() == QProcess::Running) {
            QTest::qWait(5000);
            prompt = readScreen(QStringLiteral("walked-away"), standbyPrompt);
            atStandby = readsLike(prompt, QStringLiteral("tekandimanasajauntukmemulai"));
        }
        QVERIFY2(atStandby, qPrintable(prompt));
        QVERIFY2(untouched.elapsed() >= 119000, qPrintable(QString::number(untouched.elapsed())));
        QVERIFY(booth.state() == QProcess::Running);
    }
};

QTEST_MAIN(TestBoothBinary)
#include "tst_BoothBinary.moc"
