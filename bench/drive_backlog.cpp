// drive_backlog [SESSIONS] [LINK_KIB_PER_S] [SCALE] [QUEUE_MS]
//
// A backlog of sessions uploading to Drive over one slow uplink that they all share, through
// the booth's real upload queue and Drive client, against the tests' Drive stand-in. Each
// session holds two 1 MiB photos and a 3 MiB clip.
//
// Without QUEUE_MS the stand-in plays the link itself with the socket buffers of a slow link:
// defaults 8 sessions on 48 KiB/s, a congested venue's mobile uplink, with the booth's own
// time-outs; SCALE speeds the link up and shortens the time-outs by that factor, so a run that
// would take a quarter of an hour takes a minute while every upload's share of the link stays
// as far below a file per time-out.
//
// With QUEUE_MS the link is a venue's as the kernel plays it: Linux's default TCP buffers,
// nothing clamped, and a router queue of QUEUE_MS in front of Drive (both its ports). SCALE
// then shrinks the files instead (the link and the time-outs stay real: the bytes a booth's
// buffers hold do not scale), e.g. `drive_backlog 4 32 8 2000`.
//
// Prints the files that went up, the time taken against the time the link needs for the
// bytes, and the bytes Drive read against the files' bytes:
//   files up: 24 of 24
//   took: 58.1 s, the link needs 53.3 s (1.09x)
//   bytes read by Drive: 41950000 of 41943040 (1.00x)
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
    const qint64 queueMs = args.size() > 4 ? args.at(4).toLongLong() : 0;
    const bool venue = queueMs > 0;
    const QString error =
        venue ? enterVenueNetwork({linkKiB * 1024, std::chrono::milliseconds(queueMs)})
              : enterPrivateNetwork(8 * 1024);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    DriveUploadRig rig;
    rig.connect();
    const GoogleDriveClient::Timeouts booth;
    qint64 rate = linkKiB * 1024;
    if (venue) {
        rig.useTimeouts(booth);
        for (const quint16 port : {rig.drive.port(), rig.drive.uploadPort()}) {
            const QString behind = sendThroughUplink(port);
            if (!behind.isEmpty()) {
                std::fprintf(stderr, "%s\n", qPrintable(behind));
                return 1;
            }
        }
    } else {
        rig.useTimeouts({.session = booth.session / scale, .request = booth.request / scale});
        rate *= scale;
        rig.drive.setUplink(rate);
    }
    const qint64 fileScale = venue ? scale : 1;

    qint64 payload = 0;
    int files = 0;
    QStringList sessionIds;
    for (int s = 0; s < sessions; ++s) {
        const QString id = rig.addSession(QStringLiteral("Pelanggan %1").arg(s + 1));
        sessionIds.append(id);
        const std::vector<std::pair<QString, qint64>> sizes{
            {QStringLiteral("photo-1.jpg"), mib / fileScale},
            {QStringLiteral("photo-2.jpg"), mib / fileScale},
            {QStringLiteral("live.mp4"), 3 * mib / fileScale}};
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
    const auto rowsUploaded = [&] {
        int uploaded = 0;
        for (const QString &id : sessionIds) {
            for (const SessionFileRecord &row : rig.files(id))
                uploaded += row.uploadStatus == SessionFileRecord::UploadStatus::uploaded ? 1 : 0;
        }
        return uploaded;
    };
    QTest::qWaitFor([&] { return rowsUploaded() >= files; }, int(linkSeconds * 3000) + 10'000);
    const double took = double(elapsed.elapsed()) / 1000.0;
    std::printf("files up: %d of %d\n", rowsUploaded(), files);
    std::printf("files in Drive: %d for %d files\n", countUploaded(rig.drive), files);
    std::printf("took: %.1f s, the link needs %.1f s (%.2fx)\n", took, linkSeconds,
                took / linkSeconds);
    std::printf("bytes read by Drive: %lld of %lld (%.2fx)\n", qlonglong(rig.drive.uplinkBytes()),
                qlonglong(payload), double(rig.drive.uplinkBytes()) / double(payload));
    std::printf("upload sessions started: %lld for %d files\n",
                qlonglong(rig.drive.uploadSessions().size()), files);
    // A file that landed twice counts twice: that fails the run too.
    return rowsUploaded() == files && countUploaded(rig.drive) == files ? 0 : 2;
}
