// KILAPO_TEST_RUN_SERIAL: starts the real booth binary through scripts/run.
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#include <set>

namespace {

struct Listener {
    QHostAddress address;
    quint16 port = 0;
};

// Processes of one session (the script and everything it started).
QList<int> sessionMembers(int session) {
    QList<int> members;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The fields after the command name, which ends at the last ')'.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 3 && fields.at(3).toInt() == session)
            members << pid;
    }
    return members;
}

std::set<QString> socketInodes(const QList<int> &pids) {
    std::set<QString> inodes;
    static const QRegularExpression socket(QStringLiteral("^socket:\\[(\\d+)\\]$"));
    for (int pid : pids) {
        const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
        for (const QString &fd : QDir(fdDir).entryList(QDir::System | QDir::NoDotAndDotDot)) {
            const auto match = socket.match(
                QFile::symLinkTarget(fdDir + QLatin1Char('/') + fd).section(QLatin1Char('/'), -1));
            if (match.hasMatch())
                inodes.insert(match.captured(1));
        }
    }
    return inodes;
}

// /proc/net/tcp and tcp6 write addresses as the kernel holds them: 32-bit words in host
// (little-endian) order.
QHostAddress kernelAddress(const QString &hex) {
    QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    for (qsizetype word = 0; word + 4 <= bytes.size(); word += 4)
        std::reverse(bytes.begin() + word, bytes.begin() + word + 4);
    if (bytes.size() == 4)
        return QHostAddress(QByteArray(bytes).toHex().toUInt(nullptr, 16));
    Q_IPV6ADDR v6;
    std::copy(bytes.cbegin(), bytes.cend(), v6.c);
    return QHostAddress(v6);
}

// Every TCP socket listening in the given processes, with its local address.
QList<Listener> listeners(const QList<int> &pids) {
    const std::set<QString> owned = socketInodes(pids);
    QList<Listener> found;
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file{QString::fromLatin1(table)};
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // the header
        while (!file.atEnd()) {
            const QStringList fields =
                QString::fromLatin1(file.readLine()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (fields.size() < 10 || fields.at(3) != QLatin1String("0A") ||
                owned.count(fields.at(9)) == 0)
                continue;
            const QStringList local = fields.at(1).split(QLatin1Char(':'));
            found << Listener{kernelAddress(local.at(0)), quint16(local.at(1).toUInt(nullptr, 16))};
        }
    }
    return found;
}

// The booth's process among the given ones, or 0.
int boothIn(const QList<int> &pids) {
    for (int pid : pids) {
        if (QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName() ==
            QLatin1String("kilapo"))
            return pid;
    }
    return 0;
}

bool boothRunsIn(const QList<int> &pids) {
    return boothIn(pids) != 0;
}

} // namespace

// On a machine without a display the booth's screen is served to this machine only: a
// viewer elsewhere reaches it through an SSH tunnel, never straight over the network.
class TestHeadlessScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void headlessRunServesTheScreenOnLoopbackOnly() {
        for (const char *tool : {"xvfb-run", "x11vnc"})
            QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(), tool);
        QTemporaryDir data;
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        env.insert(QStringLiteral("KILAPO_BINARY"),
                   QStringLiteral(KILAPO_BINARY_DIR "/bin/kilapo"));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        // A session of its own, so the script and all it starts can be found and stopped.
        run.setChildProcessModifier([] { ::setsid(); });
        run.start(QStringLiteral(KILAPO_SOURCE_DIR "/scripts/run"), {});
        QVERIFY(run.waitForStarted(10000));
        const int session = int(run.processId());
        // Closing the booth ends the script, which takes its screen down and cleans up;
        // whatever is left then goes with the session.
        auto stop = qScopeGuard([&] {
            if (const int booth = boothIn(sessionMembers(session)))
                ::kill(booth, SIGTERM);
            if (!run.waitForFinished(15000))
                ::kill(-session, SIGTERM);
            if (!run.waitForFinished(10000)) {
                ::kill(-session, SIGKILL);
                run.waitForFinished(5000);
            }
        });

        // Once the booth is up and something in the session listens, every listening socket
        // is on the loopback address.
        QTRY_VERIFY_WITH_TIMEOUT(boothRunsIn(sessionMembers(session)) &&
                                     !listeners(sessionMembers(session)).isEmpty(),
                                 60000);
        // Give the booth a moment to open whatever it opens at start.
        QTest::qWait(1000);
        const QList<Listener> open = listeners(sessionMembers(session));
        for (const Listener &listener : open) {
            QVERIFY2(listener.address.isLoopback(),
                     qPrintable(QStringLiteral("listening on %1 port %2")
                                    .arg(listener.address.toString())
                                    .arg(listener.port)));
        }

        // The operator is told where the screen is and how to reach it.
        QString printed;
        QTRY_VERIFY_WITH_TIMEOUT((printed += QString::fromLocal8Bit(run.readAll()),
                                  printed.contains(QStringLiteral("each start"))),
                                 30000);
        static const QRegularExpression served(
            QStringLiteral("served on 127\\.0\\.0\\.1:(\\d+) only"));
        const auto match = served.match(printed);
        QVERIFY2(match.hasMatch(), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("ssh -L")), qPrintable(printed));
        const quint16 port = quint16(match.captured(1).toUInt());
        QVERIFY(std::any_of(open.cbegin(), open.cend(), [port](const Listener &listener) {
            return listener.port == port && listener.address == QHostAddress::LocalHost;
        }));

        // What answers on that port is a screen server.
        QTcpSocket viewer;
        viewer.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(viewer.waitForConnected(10000));
        QTRY_VERIFY_WITH_TIMEOUT(viewer.bytesAvailable() >= 12, 10000);
        QVERIFY(viewer.read(12).startsWith("RFB "));
    }
};

QTEST_GUILESS_MAIN(TestHeadlessScreen)
#include "tst_HeadlessScreen.moc"
