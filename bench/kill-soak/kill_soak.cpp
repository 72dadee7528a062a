// The writer and the checker of the kill soak (see bench/kill-soak/run).
//
//   kill_soak write LOG   does the booth's writes through its real repositories and file
//                         store in a loop until it is killed. Before each write it appends
//                         "B <seq> <fact> <value> ..." to LOG: what the database or the disk
//                         holds once the write is done; after the write reports done it
//                         appends "A <seq>", the acknowledgement. Fields are tab-separated.
//   kill_soak check LOG   opens the data through the booth's own open path, runs SQLite's
//                         integrity and foreign-key checks and compares every fact of the
//                         log with what is stored. A fact of an acknowledged write must hold
//                         its last acknowledged value; a write begun but never acknowledged
//                         may show either its value or the one before.
//
// Both work on the booth's data folder, $XDG_DATA_HOME/Kilapo.
#include "Database/AppDatabase.h"
#include "Database/Sql.h"
#include "Repositories/CategoryRepository.h"
#include "Repositories/FrameRepository.h"
#include "Repositories/SessionConfigRepository.h"
#include "Repositories/SessionRepository.h"
#include "Services/Media/JpegFile.h"
#include "Services/Storage/FileStore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTimeZone>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>

namespace {

// Stands for a row or file that is not there. The checker also accepts it for a fact whose first
// write began but was never acknowledged.
constexpr char absent[] = "-";

// key names what to read back, such as "file:<session id>:photo-1.jpg". value is the exact string
// readFact should return once the write is done.
struct Fact {
    QString key;
    QString value;
};

// Writer and checker join the parts of a value with the same '|', so a logged value and a read
// value compare as plain strings.
QString joined(const QStringList &parts) {
    return parts.join(QLatin1Char('|'));
}

// NULL reads as an empty string, so a NULL drive_url or last_error matches the empty parts
// fileValue logs for them.
QString text(const SQLite::Column &column) {
    return column.isNull() ? QString() : QString::fromStdString(column.getString());
}

// lstat rejects anything that is not a regular file, including a symlink, so a missing or replaced
// file reads as "-". A file that exists but cannot be opened reads as "unreadable", which no write
// logs.
QString fileHash(const QString &path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return QString::fromLatin1(absent);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unreadable");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    // Lower-case hex SHA-256, the same form bytesHash gives the writer.
    return QString::fromLatin1(hash.result().toHex());
}

// Hashes the bytes before they are written, so the log can state what the file on disk will hold.
QString bytesHash(const QByteArray &bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// --- The log ---

class Log {
public:
    // O_APPEND puts every line at the end even across writer restarts, O_CREAT makes the log on
    // first use, and a failed open leaves m_fd at -1 for isOpen to report.
    explicit Log(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(),
                      O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600)) {}
    ~Log() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    [[nodiscard]] bool isOpen() const { return m_fd >= 0; }

    // One write(2) per line, so a kill leaves whole lines behind.
    void line(const QStringList &fields) {
        // Fields are joined with tabs, so the keys and values the writer logs must not contain a
        // tab or a newline.
        const QByteArray bytes = fields.join(QLatin1Char('\t')).toUtf8() + '\n';
        qint64 done = 0;
        // The loop carries on after a short write, and any error or zero-byte write aborts, so the
        // writer never goes on to a write whose line it could not log.
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0)
                std::abort();
            done += n;
        }
    }

private:
    int m_fd;
};

// facts come from the write's "B" line, and acknowledged is set by its "A" line.
struct LoggedWrite {
    QList<Fact> facts;
    bool acknowledged = false;
};

// Whole lines only: a line cut by the kill is not there.
std::map<qint64, LoggedWrite> readLog(const QString &path) {
    // Keyed and ordered by sequence number, so the checker walks writes in the order they began.
    std::map<qint64, LoggedWrite> writes;
    QFile file(path);
    // A log that does not exist yet reads as no writes, and the writer then starts at 1.
    if (!file.open(QIODevice::ReadOnly))
        return writes;
    const QByteArray all = file.readAll();
    // Everything after the last newline is dropped. From "B\t5\tk\tv\nA\t5\nB\t6\tk" only the
    // lines of write 5 remain. The empty element after the final newline is skipped by the size
    // check below.
    const QList<QByteArray> lines = all.left(all.lastIndexOf('\n') + 1).split('\n');
    for (const QByteArray &line : lines) {
        const QStringList fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
        if (fields.size() < 2)
            continue;
        const qint64 seq = fields.at(1).toLongLong();
        if (fields.at(0) == QLatin1String("A")) {
            writes[seq].acknowledged = true;
        } else if (fields.at(0) == QLatin1String("B")) {
            // Fields after the sequence number pair up as key and value. An odd last field is
            // ignored.
            for (qsizetype i = 2; i + 1 < fields.size(); i += 2)
                writes[seq].facts.append({fields.at(i), fields.at(i + 1)});
        }
    }
    return writes;
}

// --- What the booth writes, and how each fact reads back ---

QString packageValue(const SessionConfigRecord &r) {
    // Same order as the columns of the package query in readFact: label, duration, base price,
    // extra photo price.
    return joined({r.label, QString::number(r.durationSeconds), QString::number(r.basePrice),
                   QString::number(r.extraPhotoPrice)});
}

// Matches the frame query: top-level slots counted one per entry, clones summed over them. The
// first design, a slot with one clone and a slot with none, gives "2|1". The redesign, one slot
// with two clones, gives "1|2".
QString frameValue(const FrameDetail &d) {
    qint64 clones = 0;
    for (const FrameSlotLayout &slot : d.slots)
        clones += qint64(slot.clones.size());
    // A missing image path becomes empty, as ifnull(frame_image_path, '') reads it.
    return joined({d.record.name, QString::number(d.record.width), QString::number(d.record.height),
                   d.record.frameImagePath.value_or(QString()), QString::number(d.slots.size()),
                   QString::number(clones)});
}

// Same order as the columns of the file query: kind, local_path, file_size_bytes, upload_status,
// upload_attempts, drive_url, last_error.
QString fileValue(const QString &kind, const QString &path, qint64 size, const QString &status,
                  int attempts, const QString &driveUrl, const QString &error) {
    return joined(
        {kind, path, QString::number(size), status, QString::number(attempts), driveUrl, error});
}

// Reads what the data holds for a fact key. A missing row or file reads as "-", and the answer is
// compared as a string with the logged values.
QString readFact(SQLite::Database &db, const QString &root, const QString &key) {
    // Keys are split at ':'. "file:<sid>:photo-1.jpg" gives kind "file", id <sid> and part
    // "photo-1.jpg". "session:<sid>" leaves part empty.
    const QString kind = key.section(QLatin1Char(':'), 0, 0);
    const QString id = key.section(QLatin1Char(':'), 1, 1);
    const QString part = key.section(QLatin1Char(':'), 2);
    // Binds each value as text from parameter 1 and reads only the first row. No row gives "-".
    auto row = [&](const char *sql, const QStringList &binds,
                   const std::function<QString(SQLite::Statement &)> &read) {
        SQLite::Statement query(db, sql);
        for (int i = 0; i < binds.size(); ++i)
            query.bind(i + 1, binds.at(i).toStdString());
        return query.executeStep() ? read(query) : QString::fromLatin1(absent);
    };
    // Joins every column of the row through text, so the columns' order and NULL handling match
    // the logged values.
    auto columns = [](SQLite::Statement &q) {
        QStringList parts;
        for (int i = 0; i < q.getColumnCount(); ++i)
            parts << text(q.getColumn(i));
        return joined(parts);
    };
    if (kind == QLatin1String("category"))
        return row("SELECT 'present' FROM categories WHERE name = ?", {id}, columns);
    if (kind == QLatin1String("package"))
        return row("SELECT label, duration_seconds, base_price, extra_photo_price "
                   "FROM session_configs WHERE id = ?",
                   {id}, columns);
    if (kind == QLatin1String("frame"))
        return row("SELECT name, width, height, ifnull(frame_image_path, ''), "
                   "(SELECT count(*) FROM frame_slots s WHERE s.frame_id = f.id AND "
                   "s.parent_slot_id IS NULL), "
                   "(SELECT count(*) FROM frame_slots s WHERE s.frame_id = f.id AND "
                   "s.parent_slot_id IS NOT NULL) FROM frames f WHERE id = ?",
                   {id}, columns);
    // The same frames/<id>.png path the writer sets as the frame's image path.
    if (kind == QLatin1String("overlay"))
        return fileHash(root + QStringLiteral("/frames/") + id + QStringLiteral(".png"));
    if (kind == QLatin1String("disk"))
        return fileHash(root + QLatin1Char('/') + key.section(QLatin1Char(':'), 1));
    if (kind == QLatin1String("file"))
        return row("SELECT kind, local_path, file_size_bytes, upload_status, upload_attempts, "
                   "drive_url, last_error FROM session_files WHERE session_id = ? AND "
                   "file_name = ?",
                   {id, part}, columns);
    // A kind no branch knows reads as "unknown fact", which the writer never logs, so it counts as
    // a mismatch.
    if (kind != QLatin1String("session"))
        return QStringLiteral("unknown fact");
    if (part.isEmpty())
        return row("SELECT name, email, session_config_label, base_paid, payment_skipped "
                   "FROM sessions WHERE id = ?",
                   {id}, columns);
    if (part == QLatin1String("frame"))
        return row("SELECT frame_id, frame_name FROM sessions WHERE id = ?", {id}, columns);
    if (part == QLatin1String("folder"))
        return row("SELECT storage_folder FROM sessions WHERE id = ?", {id}, columns);
    if (part == QLatin1String("filter"))
        return row("SELECT filter_id, mirrored FROM sessions WHERE id = ?", {id}, columns);
    if (part == QLatin1String("extra"))
        return row("SELECT extra_print_count, extra_print_paid FROM sessions WHERE id = ?", {id},
                   columns);
    // After complete, a rating of 3 reads "3|1": the second part is 1 once completed_at is set.
    if (part == QLatin1String("rating"))
        return row("SELECT rating, completed_at IS NOT NULL FROM sessions WHERE id = ?", {id},
                   columns);
    if (part == QLatin1String("drive"))
        return row("SELECT drive_folder_id FROM sessions WHERE id = ?", {id}, columns);
    return QStringLiteral("unknown fact");
}

// --- The writer ---

QByteArray overlayPng(qint64 seq, int width, int height) {
    // A transparent image with a coloured band along the top tenth and the sequence number drawn
    // on it. The redesign's call comes with a later m_seq, so its PNG differs from the first
    // design's.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(0, 0, width, height / 10, QColor::fromHsv(int(seq % 360), 200, 220));
    painter.drawText(10, height / 20, QString::number(seq));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QByteArray photoJpeg(qint64 seq, int slot) {
    // A flat colour whose hue depends on the sequence number and the slot, so the three photos of
    // a booking differ, encoded at quality 85.
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(int((seq * 7 + slot * 40) % 360), 120, 200));
    return JpegFile::encode(image, 85);
}

FrameSlotLayout slotAt(double x, double y, int clones) {
    // Each clone sits 0.45 to the right of its slot, with the same size as the slot.
    FrameSlotLayout slot{QUuid::createUuid(), SlotGeometry{x, y, 0.4, 0.25, 0}, {}};
    for (int c = 0; c < clones; ++c)
        slot.clones.push_back({QUuid::createUuid(), SlotGeometry{x + 0.45, y, 0.4, 0.25, 3}});
    return slot;
}

// Runs bookings forever through the booth's repositories and file store. Every repository works on
// the one database this writer owns, and each step consumes one sequence number.
class Writer {
public:
    // The repositories take m_database.pool() while they are constructed. Members are built in
    // declaration order, and m_database is declared first, so it is already set up by then.
    Writer(AppDatabase database, Log &log, qint64 seq)
        : m_database(std::move(database)), m_sessions(m_database.pool()),
          m_categories(m_database.pool()), m_packages(m_database.pool()),
          m_frames(m_database.pool()), m_log(log), m_seq(seq) {}

    // Never returns: the soak kills the process, or a failed write exits.
    [[noreturn]] void run() {
        for (;;)
            oneBooking();
    }

private:
    // Logs the facts, does the write, and acknowledges it once it reports done.
    void step(const QList<Fact> &facts, const std::function<bool()> &write) {
        // The "B" line goes out before the write. A kill at any point after it leaves a write that
        // began and may or may not be stored.
        QStringList fields{QStringLiteral("B"), QString::number(m_seq)};
        for (const Fact &fact : facts)
            fields << fact.key << fact.value;
        m_log.line(fields);
        // A failed write exits with status 3 and no "A" line, so the checker treats it like a
        // write cut off by the kill.
        if (!write()) {
            std::fprintf(stderr, "write %lld failed\n", static_cast<long long>(m_seq));
            std::exit(3);
        }
        // Acknowledged only after the write reports done. m_seq moves on only then, so no two
        // writes share a number.
        m_log.line({QStringLiteral("A"), QString::number(m_seq)});
        ++m_seq;
    }

    // waitFor blocks, so each write has finished before its acknowledgement is logged and the next
    // step begins.
    template <typename T> static bool done(QCoro::Task<T> &&task) {
        return QCoro::waitFor(std::move(task)).has_value();
    }

    bool saveFrame(const FrameDetail &frame, const QByteArray &png) {
        // The image file is written first, and the frame row with its slots is saved only when
        // that worked.
        const auto saved = QCoro::waitFor(m_files.saveFrameImage(png, frame.record.id));
        return saved && done(m_frames.saveWithSlots(frame));
    }

    QList<Fact> frameFacts(const FrameDetail &frame, const QByteArray &png) const {
        // Both facts belong to one step: the overlay's bytes on disk and the frame row with its
        // slot counts.
        return {{QStringLiteral("overlay:") + frame.record.id, bytesHash(png)},
                {QStringLiteral("frame:") + frame.record.id, frameValue(frame)}};
    }

    // One customer's booking as the booth writes it, with the staff's set-up around it.
    void oneBooking() {
        // Taken at the start of the booking. m_seq moves on with every step, so tag stays fixed
        // for the names and links of this booking.
        const QString tag = QString::number(m_seq);
        const QDateTime now = QDateTime::currentDateTimeUtc();

        // A fresh id prefix, so each booking adds a category under a new name.
        const QString categoryName = QStringLiteral("Soak ") + Sql::newId().left(8);
        QString categoryId;
        // The lambda keeps the new category's id for the frame. If the add fails, step exits, so
        // categoryId is set whenever the frame is built.
        step({{QStringLiteral("category:") + categoryName, QStringLiteral("present")}}, [&] {
            const auto added = QCoro::waitFor(m_categories.add(categoryName));
            if (added)
                categoryId = added->id;
            return added.has_value();
        });

        // The duration varies with seq: 300 + (seq % 5) * 60, so seq 7 gives 420 seconds.
        const SessionConfigRecord package{Sql::newId(), QStringLiteral("Paket ") + tag,
                                          300 + (m_seq % 5) * 60, 25000, 15000};
        step({{QStringLiteral("package:") + package.id, packageValue(package)}},
             [&] { return done(m_packages.save(package)); });

        FrameDetail frame;
        frame.record = FrameRecord{Sql::newId(), QStringLiteral("Frame v1 ") + tag,
                                   categoryId,   600,
                                   1800,         std::nullopt,
                                   now,          now};
        // Replaces the empty path set above with frames/<id>.png, the file saveFrame writes and
        // readFact hashes for "overlay:".
        frame.record.frameImagePath =
            QStringLiteral("frames/") + frame.record.id + QStringLiteral(".png");
        frame.slots = {slotAt(0.05, 0.1, 1), slotAt(0.05, 0.5, 0)};
        const QByteArray firstOverlay = overlayPng(m_seq, 60, 180);
        step(frameFacts(frame, firstOverlay), [&] { return saveFrame(frame, firstOverlay); });

        const QString sid = Sql::newId();
        const QString session = QStringLiteral("session:") + sid;
        const SessionConfigSnapshot snapshot{package.id, package.label, package.durationSeconds,
                                             package.basePrice, package.extraPhotoPrice};
        // The logged value reads back as name, email, package label, base paid 25000 and payment
        // skipped 0, matching the false passed to createOnPayment.
        step({{session, joined({QStringLiteral("Sari"), QStringLiteral("sari@example.id"),
                                package.label, QStringLiteral("25000"), QStringLiteral("0")})}},
             [&] {
                 return done(m_sessions.createOnPayment(sid, QStringLiteral("Sari"),
                                                        QStringLiteral("sari@example.id"), snapshot,
                                                        25000, false, now));
             });
        step({{session + QStringLiteral(":frame"), joined({frame.record.id, frame.record.name})}},
             [&] { return done(m_sessions.setFrame(sid, frame.record.id, frame.record.name)); });
        step({{session + QStringLiteral(":folder"), sid}},
             [&] { return done(m_sessions.setStorageFolder(sid, sid)); });
        // "sepia|0": the filter id and mirrored stored as 0 for false.
        step({{session + QStringLiteral(":filter"), QStringLiteral("sepia|0")}},
             [&] { return done(m_sessions.setFilter(sid, QStringLiteral("sepia"), false)); });

        // Each rendered photo: the file, then its registration as waiting for upload.
        struct Rendered {
            QString name;
            QString path;
            qint64 size = 0;
        };
        std::vector<Rendered> rendered;
        // Three photos, named photo-1.jpg to photo-3.jpg after slots 0 to 2.
        for (int slot = 0; slot < 3; ++slot) {
            const QByteArray jpeg = photoJpeg(m_seq, slot);
            const QString location = m_files.photoPath(sid, slot);
            Rendered file{QStringLiteral("photo-%1.jpg").arg(slot + 1),
                          m_files.relativePath(location), jpeg.size()};
            // Two facts for one step: the JPEG's hash at its relative path, and the file row
            // waiting with no attempts. The row is recorded only after the file is written.
            step({{QStringLiteral("disk:") + file.path, bytesHash(jpeg)},
                  {fileKey(sid, file.name), fileValue(QStringLiteral("photo"), file.path, file.size,
                                                      QStringLiteral("pending"), 0, {}, {})}},
                 [&] {
                     return JpegFile::write(jpeg, location).has_value() &&
                            done(m_sessions.recordFile(sid, file.name,
                                                       SessionFileRecord::Kind::photo, file.path,
                                                       file.size, now));
                 });
            rendered.push_back(file);
        }

        // Rows are matched to rendered by position, so this takes files() to list them in the
        // order they were recorded. A different count exits with status 4.
        const auto stored = QCoro::waitFor(m_sessions.files(sid));
        if (!stored || stored->size() != rendered.size())
            std::exit(4);
        for (size_t i = 0; i < rendered.size(); ++i) {
            const Rendered &file = rendered[i];
            // A row without an id becomes -1.
            const qint64 id = stored->at(i).id.value_or(-1);
            auto value = [&](const QString &status, int attempts, const QString &url,
                             const QString &error) {
                return fileValue(QStringLiteral("photo"), file.path, file.size, status, attempts,
                                 url, error);
            };
            // Each photo goes to uploading with one attempt logged.
            step({{fileKey(sid, file.name), value(QStringLiteral("uploading"), 1, {}, {})}},
                 [&] { return done(m_sessions.markUploading(id)); });
            // The first two photos end uploaded with a link. The last one fails, and retryUploads
            // is expected to put it back to pending with no attempts, no link and no error.
            if (i + 1 < rendered.size()) {
                const QString url = QStringLiteral("https://drive.example/") + tag + file.name;
                step({{fileKey(sid, file.name), value(QStringLiteral("uploaded"), 1, url, {})}},
                     [&] { return done(m_sessions.markUploaded(id, url, now)); });
            } else {
                const QString error = QStringLiteral("The upload was refused.");
                step({{fileKey(sid, file.name), value(QStringLiteral("failed"), 1, {}, error)}},
                     [&] { return done(m_sessions.markFailed(id, error)); });
                step({{fileKey(sid, file.name), value(QStringLiteral("pending"), 0, {}, {})}},
                     [&] { return done(m_sessions.retryUploads(sid)); });
            }
        }

        // The extra-print fact holds running totals: 2 prints for 30000, then one more for 15000
        // reads "3|45000". This relies on addExtraPrint adding to what is stored.
        step({{session + QStringLiteral(":extra"), QStringLiteral("2|30000")}},
             [&] { return done(m_sessions.addExtraPrint(sid, 2, 30000)); });
        step({{session + QStringLiteral(":extra"), QStringLiteral("3|45000")}},
             [&] { return done(m_sessions.addExtraPrint(sid, 1, 15000)); });
        // Ratings cycle 1 to 5 with seq, and the "|1" stands for completed_at being set by
        // complete.
        const qint64 rating = 1 + m_seq % 5;
        step(
            {{session + QStringLiteral(":rating"), QString::number(rating) + QStringLiteral("|1")}},
            [&] { return done(m_sessions.complete(sid, rating, now)); });
        const QString driveFolder = QStringLiteral("drive-folder-") + tag;
        step({{session + QStringLiteral(":drive"), driveFolder}},
             [&] { return done(m_sessions.setDriveFolder(sid, driveFolder)); });

        // Staff redesign the frame: a new overlay and fewer slots.
        frame.record.name = QStringLiteral("Frame v2 ") + tag;
        frame.record.updatedAt = QDateTime::currentDateTimeUtc();
        frame.slots = {slotAt(0.1, 0.3, 2)};
        const QByteArray secondOverlay = overlayPng(m_seq, 60, 180);
        step(frameFacts(frame, secondOverlay), [&] { return saveFrame(frame, secondOverlay); });
    }

    // "file:<sid>:<name>", the form readFact splits into session id and file name.
    static QString fileKey(const QString &sid, const QString &name) {
        return QStringLiteral("file:") + sid + QLatin1Char(':') + name;
    }

    // Declared before the repositories, which take its pool during construction. Keep this order.
    AppDatabase m_database;
    FileStore m_files;
    SessionRepository m_sessions;
    CategoryRepository m_categories;
    SessionConfigRepository m_packages;
    FrameRepository m_frames;
    // The Log outlives the writer, since runWriter holds both and run never returns.
    Log &m_log;
    qint64 m_seq;
};

// Numbering continues after the highest sequence number in the log. If the last whole line is "B
// 41 ...", the next write is 42, and write 41 stays in the log as begun but never acknowledged.
int runWriter(const QString &logPath) {
    // The log is read before it is opened for appending, so only what earlier runs left is
    // counted.
    const auto logged = readLog(logPath);
    const qint64 next = logged.empty() ? 1 : logged.rbegin()->first + 1;
    Log log(logPath);
    if (!log.isOpen())
        return 2;
    auto database = AppDatabase::openOnDisk();
    if (!database) {
        std::fprintf(stderr, "open failed: %s\n", qPrintable(database.error().message));
        return 2;
    }
    // run never returns, so nothing follows.
    Writer(std::move(*database), log, next).run();
}

// --- The checker ---

int runCheck(const QString &logPath) {
    // The log is walked in sequence order, so each fact's accepted values reflect the writes up to
    // the last acknowledged one.
    const auto logged = readLog(logPath);
    // What each fact may read: its last acknowledged value, or that of any later write that
    // began and was cut off.
    QHash<QString, QSet<QString>> accepted;
    QSet<QString> everAcknowledged;
    qint64 acknowledged = 0;
    for (const auto &[seq, write] : logged) {
        if (write.acknowledged)
            ++acknowledged;
        for (const Fact &fact : write.facts) {
            // An acknowledged write resets the fact to its single value. Acknowledged "a" followed
            // by a cut-off "b" accepts {a, b}, and a later acknowledged "c" leaves only {c}.
            if (write.acknowledged) {
                accepted[fact.key] = {fact.value};
                everAcknowledged.insert(fact.key);
            } else {
                // A fact first seen in a write that was never acknowledged may also still be
                // absent, so "-" is accepted alongside its value.
                if (!accepted.contains(fact.key))
                    accepted[fact.key] = {QString::fromLatin1(absent)};
                accepted[fact.key].insert(fact.value);
            }
        }
    }

    auto database = AppDatabase::openOnDisk();
    if (!database) {
        // A store that cannot be opened fails the check with status 1. No fact has been read, so
        // lost stays 0.
        std::printf("acknowledged=%lld lost=0 integrity=fail open=%s\n",
                    static_cast<long long>(acknowledged),
                    qPrintable(database.error().message.simplified()));
        return 1;
    }
    // The same data folder root the writer's FileStore used, for the "overlay" and "disk" facts.
    const QString root = FileStore().root();
    struct Outcome {
        QString integrity;
        qint64 foreignKeyViolations = 0;
        qint64 lost = 0;
        qint64 wrong = 0;
        QStringList examples;
    };
    const auto outcome = database->pool()->readSync([&](SQLite::Database &db) {
        Outcome out;
        // integrity_check returns the single row "ok" when it finds nothing, so any other text, or
        // more rows, fails the check below.
        SQLite::Statement integrity(db, "PRAGMA integrity_check");
        QStringList messages;
        while (integrity.executeStep())
            messages << text(integrity.getColumn(0));
        out.integrity = messages.join(QLatin1Char(';'));
        // Each row foreign_key_check returns is one violation.
        SQLite::Statement foreignKeys(db, "PRAGMA foreign_key_check");
        while (foreignKeys.executeStep())
            ++out.foreignKeyViolations;
        for (auto it = accepted.cbegin(); it != accepted.cend(); ++it) {
            const QString actual = readFact(db, root, it.key());
            if (it.value().contains(actual))
                continue;
            // A mismatch on a fact that some acknowledged write set counts as lost. A fact only
            // ever written by cut-off writes counts as wrong.
            if (everAcknowledged.contains(it.key()))
                ++out.lost;
            else
                ++out.wrong;
            // Only the first five mismatches are kept as examples. Iteration order of the hash
            // decides which five.
            if (out.examples.size() < 5)
                out.examples << it.key() + QStringLiteral(" = ") + actual;
        }
        return out;
    });
    if (!outcome) {
        std::printf("acknowledged=%lld lost=0 integrity=fail read=%s\n",
                    static_cast<long long>(acknowledged),
                    qPrintable(outcome.error().message.simplified()));
        return 1;
    }
    // Sound only when integrity_check said exactly "ok" and no foreign-key rows came back.
    const bool sound =
        outcome->integrity == QLatin1String("ok") && outcome->foreignKeyViolations == 0;
    std::printf("acknowledged=%lld facts=%lld lost=%lld wrong=%lld integrity=%s "
                "foreign_key_violations=%lld\n",
                static_cast<long long>(acknowledged), static_cast<long long>(accepted.size()),
                static_cast<long long>(outcome->lost), static_cast<long long>(outcome->wrong),
                sound ? "ok" : "fail", static_cast<long long>(outcome->foreignKeyViolations));
    for (const QString &example : outcome->examples)
        std::printf("  mismatch: %s\n", qPrintable(example));
    // Exits 0 only when the store is sound and every fact holds an accepted value.
    return sound && outcome->lost == 0 && outcome->wrong == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[]) {
    // Text drawn into the overlays needs a font database: the offscreen platform gives one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QGuiApplication rather than a core one, because QPainter draws text into the overlays. The
    // platform variable is set before it is built, which is when the platform is chosen.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("write"))
        return runWriter(args.at(2));
    if (args.size() == 3 && args.at(1) == QLatin1String("check"))
        return runCheck(args.at(2));
    // Any other arguments print the usage and exit with status 2.
    std::fprintf(stderr, "usage: kill_soak write LOG | kill_soak check LOG\n");
    return 2;
}
