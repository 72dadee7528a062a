#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

// What ffprobe (Debian ffmpeg) reads from a video file: the same tool a player's maker
// would use, independent of our writer.
struct MediaProbe {
    bool ok = false;
    QString codec; // of the first video stream
    int width = 0;
    int height = 0;
    int frames = 0;      // counted by decoding
    double duration = 0; // of the container, seconds
    QString averageFrameRate;
    int videoStreams = 0;
    int audioStreams = 0;
    QString error;
};

[[nodiscard]] MediaProbe probeMedia(const QString &path);

// The types of the file's top-level MP4 boxes, in order ("ftyp", "moov", "mdat", …).
[[nodiscard]] QStringList topLevelBoxes(const QString &path);

// Whether two colours differ by at most `tolerance` in each of red, green and blue.
[[nodiscard]] bool closeColour(QColor actual, QColor expected, int tolerance);
