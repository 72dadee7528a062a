// drive_backlog [SESSIONS] [LINK_KIB_PER_S] [SCALE]
//
// A backlog of sessions uploading to Drive over one slow uplink that they all share, through
// the booth's real upload queue and Drive client, against the tests' Drive stand-in with the
// socket buffers of a real slow link. Each session holds two 1 MiB photos and a 3 MiB clip.
// Defaults: 8 sessions on 48 KiB/s, a congested venue's mobile uplink, with the booth's own
// time-outs; SCALE speeds the link up and shortens the time-outs by that factor, so a run that
// would take a quarter of an hour takes a minute while every upload's share of the link stays
// as far below a file per time-out. Prints the files that went up, the time taken and the time
// the link needs for the bytes:
//   files up: 24 of 24
//   took: 58.1 s, the link needs 53.3 s (1.09x)
//
// Needs root (a network of its own) and a Secret Service, as the tests:
//   dbus-run-session -- sh -c 'printf x | gnome-keyring-daemon --unlock --components=secrets \
//     >/dev/null; ./drive_backlog 8 48 16'

#include "support/DriveUploadRig.h"
#include "support/PrivateNetwork.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr qint64 mib = 1024 * 1024;

QByteArray fileBytes(qint64 size, int seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 13 + seed) % 251);
    return bytes;
}

int countUploaded(const FakeDriveServer &drive) {
    int files = 0;
    for (const FakeDriveServer::Item &item : drive.items())
        files += item.isFolder() ? 0 : 1;
    return files;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int sessions = args.size() > 1 ? args.at(1).toInt() : 8;
    const qint64 linkKiB = args.size() > 2 ? args.at(2).toLongLong() : 48;
    const int scale = args.size() > 3 ? std::max(1, args.at(3).toInt()) : 1;
    const QString error = enterPrivateNetwork(8 * 1024);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    DriveUploadRig rig;
    rig.connect();
    const GoogleDriveClient::Timeouts booth;
    rig.useTimeouts({.session = booth.session / scale, .request = booth.request / scale});
    const qint64 rate = linkKiB * 1024 * scale;
    rig.drive.setUplink(rate);

    qint64 payload = 0;
    int files = 0;
    for (int s = 0; s < sessions; ++s) {
        const QString id = rig.addSession(QStringLiteral("Pelanggan %1").arg(s + 1));
        const std::vector<std::pair<QString, qint64>> sizes{{QStringLiteral("photo-1.jpg"), mib},
                                                            {QStringLiteral("photo-2.jpg"), mib},
                                                            {QStringLiteral("live.mp4"), 3 * mib}};
        for (const auto &[name, size] : sizes) {
            rig.addFile(id, name, fileBytes(size, s));
            payload += size;
            ++files;
        }
    }
    const double linkSeconds = double(payload) / double(rate);

    QElapsedTimer elapsed;
    elapsed.start();
    rig.service->start();
    // Three times what the link needs, then it counts what went up.
    QTest::qWaitFor([&] { return countUploaded(rig.drive) >= files; },
                    int(linkSeconds * 3000) + 10'000);
    const double took = double(elapsed.elapsed()) / 1000.0;
    std::printf("files up: %d of %d\n", countUploaded(rig.drive), files);
    std::printf("took: %.1f s, the link needs %.1f s (%.2fx)\n", took, linkSeconds,
                took / linkSeconds);
    std::printf("bytes read by Drive: %lld of %lld\n", qlonglong(rig.drive.uplinkBytes()),
                qlonglong(payload));
    return countUploaded(rig.drive) == files ? 0 : 2;
}
