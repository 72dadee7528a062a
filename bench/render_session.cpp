// render_session JOB.json OUTDIR
//
// Runs the booth's real renderPhotos and then renderVideos on a job described in JSON,
// against a temporary database, and writes the session's files straight into OUTDIR under
// their session-folder names. Prints one line per phase with its wall time in seconds:
//   photos 0.412
//   videos 1.873
//
// JOB.json: {"frameSize": [w, h],
//            "slots": [{"x", "y", "width", "height", "rotation", "clones": [same]}],
//            "overlay": path or null, "photos": {"0": path, …}, "clips": {"0": path, …},
//            "filter": id, "mirrored": bool}
// with paths relative to the JSON file.

#include "Database/AppDatabase.h"
#include "Database/Sql.h"
#include "Repositories/SessionRepository.h"
#include "Services/Media/MediaService.h"
#include "Services/Storage/FileStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <cstdio>
#include <optional>
#include <variant>

namespace {

// Writes the message to stderr with a "render_session:" prefix and returns 1, so callers in main
// can exit with `return fail(...)`.
int fail(const QString &message) {
    std::fprintf(stderr, "render_session: %s\n", qPrintable(message));
    return 1;
}

// Works on a copy of the object and fills in a rotation of 0 when the key is absent. Whether x, y,
// width and height are valid is left to SlotGeometry::fromJson, and an empty result from it is
// passed on as nullopt.
std::optional<SlotGeometry> geometryOf(const QJsonObject &object) {
    QJsonObject values = object;
    if (!values.contains(QStringLiteral("rotation")))
        values.insert(QStringLiteral("rotation"), 0);
    const auto geometry = SlotGeometry::fromJson(values);
    if (!geometry)
        return std::nullopt;
    return *geometry;
}

// Each key becomes an int through toInt, so a non-numeric key maps to 0, and "1" and "01" land on
// the same entry, where the later one wins. Values are resolved against base, so {"0": "a.jpg"}
// with base /jobs gives {0: "/jobs/a.jpg"}. A value that is not an object gives an empty map.
std::map<int, QString> pathsOf(const QJsonValue &value, const QDir &base) {
    std::map<int, QString> paths;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        paths[it.key().toInt()] = base.absoluteFilePath(it.value().toString());
    return paths;
}

// Fails, with error set, only if the file can't be read, the JSON doesn't parse, or a slot or
// clone geometry is rejected. Any other missing field falls back to a default.
std::optional<SessionRenderJob> readJob(const QString &jobPath, QString &error) {
    QFile file(jobPath);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(jobPath);
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &parseError).object();
    // A document that parses but is not an object still passes this check; its root is empty, so
    // the job is built from defaults.
    if (parseError.error != QJsonParseError::NoError) {
        error = parseError.errorString();
        return std::nullopt;
    }
    // Relative paths in the job are resolved against the JSON file's folder, not the working
    // directory.
    const QDir base = QFileInfo(jobPath).absoluteDir();
    SessionRenderJob job;
    const QJsonArray size = root.value(QStringLiteral("frameSize")).toArray();
    job.frameSize = QSizeF(size.at(0).toDouble(), size.at(1).toDouble());
    for (const QJsonValue &slotValue : root.value(QStringLiteral("slots")).toArray()) {
        const QJsonObject slotObject = slotValue.toObject();
        const auto geometry = geometryOf(slotObject);
        if (!geometry) {
            error = QStringLiteral("a slot lacks x, y, width or height");
            return std::nullopt;
        }
        // Every slot and every clone gets a fresh random UUID on each run. The slot's clone list
        // starts empty and is filled by the loop below.
        FrameSlotLayout slot{QUuid::createUuid(), *geometry, {}};
        for (const QJsonValue &cloneValue : slotObject.value(QStringLiteral("clones")).toArray()) {
            const auto cloneGeometry = geometryOf(cloneValue.toObject());
            if (!cloneGeometry) {
                error = QStringLiteral("a clone lacks x, y, width or height");
                return std::nullopt;
            }
            slot.clones.push_back({QUuid::createUuid(), *cloneGeometry});
        }
        job.slots.push_back(std::move(slot));
    }
    const QJsonValue overlay = root.value(QStringLiteral("overlay"));
    // A null or absent overlay leaves overlayPath unset.
    if (overlay.isString())
        job.overlayPath = base.absoluteFilePath(overlay.toString());
    job.photos = pathsOf(root.value(QStringLiteral("photos")), base);
    job.clips = pathsOf(root.value(QStringLiteral("clips")), base);
    const QJsonValue filter = root.value(QStringLiteral("filter"));
    // A filter that is null, absent or not a string passes nullopt to PhotoFilter::with.
    job.filter =
        PhotoFilter::with(filter.isString() ? std::optional(filter.toString()) : std::nullopt);
    job.mirrored = root.value(QStringLiteral("mirrored")).toBool();
    return job;
}

// Gives one line for each kind of failure. Anything that is not a MediaError, FolderFailure or
// DatabaseError, and any MediaError value outside the three cases, falls through to "cancelled".
QString describe(const RenderFailure &failure) {
    if (const auto *media = std::get_if<MediaError>(&failure)) {
        switch (*media) {
        case MediaError::unreadable:
            return QStringLiteral("a clip is unreadable");
        case MediaError::encodeFailed:
            return QStringLiteral("an image could not be encoded");
        case MediaError::writerFailed:
            return QStringLiteral("the video writer failed");
        }
    }
    if (const auto *folder = std::get_if<FolderFailure>(&failure))
        return QStringLiteral("cannot create %1").arg(folder->path);
    if (const auto *database = std::get_if<DatabaseError>(&failure))
        return QStringLiteral("database: %1").arg(database->message);
    return QStringLiteral("cancelled");
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3)
        return fail(QStringLiteral("usage: render_session JOB.json OUTDIR"));

    QString error;
    std::optional<SessionRenderJob> job = readJob(arguments.at(1), error);
    if (!job)
        return fail(error);

    // The path is made absolute because the symlink made below must point to OUTDIR from inside
    // the scratch folder.
    const QString outDir = QFileInfo(arguments.at(2)).absoluteFilePath();
    if (!QDir().mkpath(outDir))
        return fail(QStringLiteral("cannot create %1").arg(outDir));

    // The scratch folder holds both the database and the file store root. Both are removed when
    // main returns.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(QStringLiteral("no temporary folder"));
    auto pool = DatabasePool::open(scratch.filePath(QStringLiteral("kilapo.sqlite")));
    if (!pool)
        return fail(pool.error().message);
    auto database = AppDatabase::init(*pool);
    if (!database)
        return fail(database.error().message);
    const SessionRepository sessions(database->pool());

    // The session folder is a link to OUTDIR, so the service writes there directly.
    job->sessionId = Sql::newId();
    // sessionFolder is computed from the session id, so the id has to be assigned before the link
    // is made.
    const FileStore files(scratch.filePath(QStringLiteral("root")));
    QDir().mkpath(files.root() + QStringLiteral("/sessions"));
    // The result of mkpath above is not checked; if it fails, the failure shows up here as a link
    // that cannot be made.
    if (!QFile::link(outDir, files.sessionFolder(job->sessionId)))
        return fail(QStringLiteral("cannot link the session folder"));
    const SessionConfigSnapshot package{Sql::newId(), QStringLiteral("Bench"), 300, 0, 0};
    // The session row is created before either render call, through the same repository the
    // MediaService gets below. waitFor blocks, running an event loop, until the coroutine
    // finishes.
    const auto created = QCoro::waitFor(sessions.createOnPayment(
        job->sessionId, QStringLiteral("Bench"), QStringLiteral("bench@example.com"), package, 0,
        true, QDateTime::currentDateTimeUtc()));
    if (!created)
        return fail(created.error().message);

    const MediaService media(files, sessions);
    QElapsedTimer timer;
    timer.start();
    // Only renderPhotos is timed. For example, 412,000,000 ns divided by 1e9 prints as 0.412.
    const auto photos = QCoro::waitFor(media.renderPhotos(*job));
    // The time is read before the result is checked, so a failed phase is timed but never printed.
    const double photoSeconds = timer.nsecsElapsed() / 1e9;
    if (!photos)
        return fail(describe(photos.error()));
    std::printf("photos %.3f\n", photoSeconds);
    // Flushing makes the photos line appear before the video render starts, even when stdout is a
    // pipe.
    std::fflush(stdout);

    // restart resets the timer, so the video time leaves out the photo phase. The videos are
    // rendered from the same job after the photos have finished.
    timer.restart();
    const auto videos = QCoro::waitFor(media.renderVideos(*job));
    const double videoSeconds = timer.nsecsElapsed() / 1e9;
    if (!videos)
        return fail(describe(videos.error()));
    std::printf("videos %.3f\n", videoSeconds);
    return 0;
}
