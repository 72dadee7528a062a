#include "support/PrivateNetwork.h"

#include <QFile>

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
    // An Ethernet's packets, not the loopback's 64 KiB: with buffers this small, a receiver
    // only tells a sender of room it made once a whole packet fits, and with 64 KiB packets
    // the sender would wait on its probes, seconds at a time.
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
