#include "support/PrivateNetwork.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
#include <cstring>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString systemError(const char *what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

QString bringLoopbackUp() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return systemError("socket");
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    QString error;
    if (::ioctl(fd, SIOCGIFFLAGS, &request) < 0) {
        error = systemError("reading the loopback's flags");
    } else {
        request.ifr_flags = short(request.ifr_flags | IFF_UP | IFF_RUNNING);
        if (::ioctl(fd, SIOCSIFFLAGS, &request) < 0)
            error = systemError("bringing the loopback up");
    }
    // An Ethernet's packets, not the loopback's 64 KiB, as a real link carries them: with small
    // buffers, a receiver only tells a sender of room it made once a whole packet fits, and
    // with 64 KiB packets the sender would wait on its probes, seconds at a time.
    request.ifr_mtu = 1500;
    if (error.isEmpty() && ::ioctl(fd, SIOCSIFMTU, &request) < 0)
        error = systemError("setting the loopback's packet size");
    ::close(fd);
    return error;
}

// The namespace's own setting: /proc/sys/net shows the calling thread's network.
QString setBuffers(const QString &setting, qint64 largest) {
    QFile file(QStringLiteral("/proc/sys/net/ipv4/") + setting);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("%1: %2").arg(setting, file.errorString());
    const qint64 smallest = qMin<qint64>(4096, largest);
    const QByteArray value = QByteArray::number(smallest) + ' ' +
                             QByteArray::number(qMin<qint64>(16384, largest)) + ' ' +
                             QByteArray::number(largest) + '\n';
    if (file.write(value) != value.size())
        return QStringLiteral("%1: %2").arg(setting, file.errorString());
    return {};
}

// The system's values for the setting ("min default max"), as this thread's network has them.
QList<qint64> readBuffers(const QString &setting) {
    QFile file(QStringLiteral("/proc/sys/net/ipv4/") + setting);
    QList<qint64> values;
    if (!file.open(QIODevice::ReadOnly))
        return values;
    for (const QByteArray &value : file.readAll().simplified().split(' '))
        values.append(value.toLongLong());
    return values;
}

// A new network starts with the kernel's own buffer settings; anything below Linux's defaults
// would be a clamp, and the link would not be a venue's.
QString checkDefaultBuffers() {
    const QList<QPair<QString, QList<qint64>>> defaults{
        {QStringLiteral("tcp_wmem"), {4096, 16384, 4 * 1024 * 1024}},
        {QStringLiteral("tcp_rmem"), {4096, 131072, 6 * 1024 * 1024}}};
    for (const auto &[setting, lowest] : defaults) {
        const QList<qint64> values = readBuffers(setting);
        bool below = values.size() != lowest.size();
        for (qsizetype i = 0; !below && i < values.size(); ++i)
            below = values.at(i) < lowest.at(i);
        if (below)
            return QStringLiteral("%1 is below Linux's defaults in a new network").arg(setting);
    }
    return {};
}

QString runTc(const QStringList &arguments) {
    QString tc = QStandardPaths::findExecutable(QStringLiteral("tc"));
    if (tc.isEmpty())
        tc = QStandardPaths::findExecutable(QStringLiteral("tc"),
                                            {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (tc.isEmpty())
        return QStringLiteral("no tc (Debian's iproute2; scripts/install-deps installs it)");
    // The child starts from this thread, so in its network: the system's stays untouched.
    QProcess process;
    process.start(tc, arguments);
    if (!process.waitForFinished(10'000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QStringLiteral("tc %1: %2")
            .arg(arguments.join(QLatin1Char(' ')),
                 QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
    return {};
}

// The network the calling thread is in, as the kernel names it ("net:[4026532…]").
QString currentNetwork() {
    char name[64] = {};
    const ssize_t length = ::readlink("/proc/thread-self/ns/net", name, sizeof name - 1);
    return length > 0 ? QString::fromLatin1(name, length) : QString();
}

// The venue's network, once this thread has entered it.
thread_local QString venueNetwork;

} // namespace

QString enterPrivateNetwork(qint64 socketBufferBytes) {
    if (::unshare(CLONE_NEWNET) < 0)
        return systemError("a network namespace of its own (root needed)");
    for (const QString &error :
         {bringLoopbackUp(), setBuffers(QStringLiteral("tcp_wmem"), socketBufferBytes),
          setBuffers(QStringLiteral("tcp_rmem"), socketBufferBytes)}) {
        if (!error.isEmpty())
            return error;
    }
    return {};
}

QString enterVenueNetwork(const VenueLink &link) {
    if (link.bytesPerSecond <= 0 || link.queue.count() <= 0)
        return QStringLiteral("a venue's link needs a rate and a queue");
    if (::unshare(CLONE_NEWNET) < 0)
        return systemError("a network namespace of its own (root needed)");
    venueNetwork = currentNetwork();
    if (venueNetwork.isEmpty())
        return QStringLiteral("cannot tell which network this thread is in");
    if (QString error = bringLoopbackUp(); !error.isEmpty())
        return error;
    if (QString error = checkDefaultBuffers(); !error.isEmpty())
        return error;
    // An HTB root only sorts: what no filter sends to its class 1:1 leaves at once. The class
    // is no limit itself; the token bucket in it is the link, its latency the queue's length,
    // with a burst of a few packets.
    const QString steps[] = {
        QStringLiteral("qdisc add dev lo root handle 1: htb default 0"),
        QStringLiteral("class add dev lo parent 1: classid 1:1 htb rate 10gbit quantum 60000"),
        QStringLiteral("qdisc add dev lo parent 1:1 handle 10: tbf rate %1bps burst 6kb "
                       "latency %2ms")
            .arg(link.bytesPerSecond)
            .arg(link.queue.count()),
    };
    for (const QString &step : steps) {
        if (QString error = runTc(step.split(QLatin1Char(' '))); !error.isEmpty())
            return error;
    }
    return {};
}

QString sendThroughUplink(quint16 port) {
    if (port == 0)
        return QStringLiteral("no port to send through the uplink");
    // Never the system's own network's loopback.
    if (venueNetwork.isEmpty() || currentNetwork() != venueNetwork)
        return QStringLiteral("this thread is not in the venue's network");
    const QString filter = QStringLiteral("filter add dev lo parent 1: protocol ip prio 1 u32 "
                                          "match ip dst 127.0.0.1/32 match ip dport %1 0xffff "
                                          "flowid 1:1")
                               .arg(port);
    return runTc(filter.split(QLatin1Char(' ')));
}

qint64 bytesOnTheirWayTo(quint16 port) {
    // /proc/thread-self/net shows this thread's network, which may not be the process's.
    QFile table(QStringLiteral("/proc/thread-self/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return 0;
    // Addresses read "0100007F:1F90": 127.0.0.1 in the kernel's byte order, the port in hex.
    const QByteArray remote =
        "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    qint64 bytes = 0;
    table.readLine(); // the column names
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() < 5 || fields.at(2) != remote)
            continue;
        // "tx_queue:rx_queue": sent and not yet acknowledged, received and not yet read.
        bytes += fields.at(4).split(':').value(0).toLongLong(nullptr, 16);
    }
    return bytes;
}
