/*
 * Runs ffprobe on a file and turns its JSON into a MediaProbe, walks an MP4's top-level boxes by
 * their size headers, and compares two colours channel by channel. The three functions share no
 * state, and each opens or starts what it reads by itself.
 */
#include "support/MediaProbe.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtEndian>

#include <cstdlib>

MediaProbe probeMedia(const QString &path) {
    MediaProbe probe;
    QProcess ffprobe;
    // -count_frames makes ffprobe decode every frame, so nb_read_frames is a real count and not
    // the header's claim.
    ffprobe.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                   QStringLiteral("-show_entries"),
                   QStringLiteral("stream=codec_type,codec_name,width,height,nb_read_frames,"
                                  "avg_frame_rate:format=duration"),
                   QStringLiteral("-of"), QStringLiteral("json"), path});
    // A run still going after 30 seconds, or one exiting non-zero, returns with ok false and
    // ffprobe's stderr as the error.
    if (!ffprobe.waitForFinished(30000) || ffprobe.exitCode() != 0) {
        probe.error = QString::fromUtf8(ffprobe.readAllStandardError());
        return probe;
    }
    // Output that is not JSON gives an empty object, so no streams are counted and ok stays false.
    const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    for (const QJsonValue &value : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject stream = value.toObject();
        const QString type = stream.value(QStringLiteral("codec_type")).toString();
        if (type == QLatin1String("audio"))
            ++probe.audioStreams;
        if (type != QLatin1String("video"))
            continue;
        // The post-increment lets the first video stream see 0 and fill the fields, while later
        // ones are only counted.
        if (probe.videoStreams++ > 0)
            continue;
        probe.codec = stream.value(QStringLiteral("codec_name")).toString();
        probe.width = stream.value(QStringLiteral("width")).toInt();
        probe.height = stream.value(QStringLiteral("height")).toInt();
        // ffprobe writes nb_read_frames as a JSON string, hence toString().toInt(); a missing
        // value gives 0.
        probe.frames = stream.value(QStringLiteral("nb_read_frames")).toString().toInt();
        probe.averageFrameRate = stream.value(QStringLiteral("avg_frame_rate")).toString();
    }
    probe.duration = root.value(QStringLiteral("format"))
                         .toObject()
                         .value(QStringLiteral("duration"))
                         .toString()
                         .toDouble();
    probe.ok = probe.videoStreams > 0;
    return probe;
}

QStringList topLevelBoxes(const QString &path) {
    QFile file(path);
    QStringList boxes;
    if (!file.open(QIODevice::ReadOnly))
        return boxes;
    qint64 position = 0;
    while (position + 8 <= file.size()) {
        file.seek(position);
        const QByteArray header = file.read(16);
        // Each box starts with a 32-bit big-endian size and a four-letter type; size 1 means a
        // 64-bit size in bytes 8 to 15, and size 0 means the box runs to the end of the file, so
        // the walk stops after naming it.
        quint64 size = qFromBigEndian<quint32>(header.constData());
        boxes << QString::fromLatin1(header.mid(4, 4));
        if (size == 1 && header.size() == 16)
            size = qFromBigEndian<quint64>(header.constData() + 8);
        else if (size == 0)
            break;
        // A size under 8 cannot hold its own header and would not move position forward, so the
        // walk stops instead of looping.
        if (size < 8)
            break;
        position += qint64(size);
    }
    return boxes;
}

bool closeColour(QColor actual, QColor expected, int tolerance) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}
