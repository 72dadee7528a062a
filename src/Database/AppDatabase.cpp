#include "Database/AppDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {
const char *const bookkeepingTable =
    "CREATE TABLE IF NOT EXISTS kilapo_migrations (identifier TEXT NOT NULL PRIMARY KEY)";

const char *const v1Initial = R"SQL(
CREATE TABLE settings (
    key TEXT NOT NULL PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE categories (
    id TEXT NOT NULL PRIMARY KEY,
    name TEXT NOT NULL UNIQUE
);
CREATE TABLE frames (
    id TEXT NOT NULL PRIMARY KEY,
    name TEXT NOT NULL,
    category_id TEXT NOT NULL REFERENCES categories(id),
    width INTEGER NOT NULL CHECK (width > 0),
    height INTEGER NOT NULL CHECK (height > 0),
    frame_image_path TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX idx_frames_category ON frames(category_id);
CREATE TABLE frame_slots (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    frame_id TEXT NOT NULL REFERENCES frames(id) ON DELETE CASCADE,
    parent_slot_id INTEGER REFERENCES frame_slots(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    x REAL NOT NULL,
    y REAL NOT NULL,
    width REAL NOT NULL,
    height REAL NOT NULL,
    rotation REAL NOT NULL DEFAULT 0
);
CREATE INDEX idx_frame_slots_frame ON frame_slots(frame_id);
CREATE INDEX idx_frame_slots_parent ON frame_slots(parent_slot_id);
CREATE TABLE session_configs (
    id TEXT NOT NULL PRIMARY KEY,
    label TEXT NOT NULL,
    duration_seconds INTEGER NOT NULL CHECK (duration_seconds > 0),
    base_price INTEGER NOT NULL CHECK (base_price >= 0),
    extra_photo_price INTEGER NOT NULL CHECK (extra_photo_price >= 0)
);
CREATE TABLE sessions (
    id TEXT NOT NULL PRIMARY KEY,
    name TEXT NOT NULL,
    email TEXT NOT NULL,
    session_config_id TEXT REFERENCES session_configs(id) ON DELETE SET NULL,
    session_config_label TEXT,
    frame_id TEXT REFERENCES frames(id) ON DELETE SET NULL,
    frame_name TEXT,
    filter_id TEXT,
    mirrored INTEGER NOT NULL DEFAULT 1,
    base_paid INTEGER NOT NULL DEFAULT 0,
    extra_print_count INTEGER NOT NULL DEFAULT 0,
    extra_print_paid INTEGER NOT NULL DEFAULT 0,
    payment_skipped INTEGER NOT NULL DEFAULT 0,
    rating INTEGER CHECK (rating BETWEEN 1 AND 5),
    storage_folder TEXT,
    drive_folder_id TEXT,
    created_at TEXT NOT NULL,
    completed_at TEXT
);
CREATE INDEX idx_sessions_created ON sessions(created_at);
CREATE TABLE session_files (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    session_id TEXT NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
    file_name TEXT NOT NULL,
    kind TEXT NOT NULL CHECK (kind IN ('composite', 'photo', 'slideshow', 'live_composite', 'live_clip')),
    local_path TEXT NOT NULL,
    file_size_bytes INTEGER,
    upload_status TEXT NOT NULL DEFAULT 'pending' CHECK (upload_status IN ('pending', 'uploading', 'uploaded', 'failed')),
    upload_attempts INTEGER NOT NULL DEFAULT 0,
    last_error TEXT,
    drive_url TEXT,
    uploaded_at TEXT,
    created_at TEXT NOT NULL,
    UNIQUE (session_id, file_name)
);
CREATE INDEX idx_session_files_status ON session_files(upload_status);
)SQL";

const char *const v2CategoryArchive = "ALTER TABLE categories ADD COLUMN archived_at TEXT";

// The staff's upload-state filters look sessions up by their files that are not uploaded yet:
// few on a booth that keeps up, so a partial index holds them and stays small.
const char *const v3SessionFilesNotUploaded =
    "CREATE INDEX idx_session_files_not_uploaded ON session_files(session_id, upload_status) "
    "WHERE upload_status <> 'uploaded'";

// A session's Drive folder keeps two facts with it: the Google account that made it (its
// e-mail; NULL for folders made before this was kept) and whether its share with anyone who
// has the link is still to be made. Kept with the session, a sign-out or another account can
// no longer lose them.
const char *const v4SessionDriveFolderShare =
    "ALTER TABLE sessions ADD COLUMN drive_folder_account TEXT;\n"
    "ALTER TABLE sessions ADD COLUMN drive_share_pending INTEGER NOT NULL DEFAULT 0 "
    "CHECK (drive_share_pending IN (0, 1));";

// Whether the session's customer is still owed the link of its Drive folder, which replaced
// one whose link they were given: kept until that e-mail has gone out, across restarts.
const char *const v5SessionDriveLinkOwed =
    "ALTER TABLE sessions ADD COLUMN drive_link_owed INTEGER NOT NULL DEFAULT 0 "
    "CHECK (drive_link_owed IN (0, 1))";

// A file's Drive upload session (its address) and the folder it uploads into: a try cut off,
// even by a restart, asks Drive what it already holds and sends only the rest, and a file
// Drive got whole is never sent again.
const char *const v6SessionFileUploadSession =
    "ALTER TABLE session_files ADD COLUMN drive_upload_session TEXT;\n"
    "ALTER TABLE session_files ADD COLUMN drive_upload_folder TEXT;";

// The size of the file a kept upload session was opened for: a session is only ever asked
// about, or sent the bytes of, a file of that size.
const char *const v7SessionFileUploadSize =
    "ALTER TABLE session_files ADD COLUMN drive_upload_size INTEGER";

// A session folder Drive was asked to make, with no answer yet: the account and the parent
// folder it was asked in. Drive may have made it, so the next request, even after a restart,
// looks there for the folder marked with the session's id before it asks again.
const char *const v8SessionDriveFolderAsked =
    "ALTER TABLE sessions ADD COLUMN drive_folder_asked_account TEXT;\n"
    "ALTER TABLE sessions ADD COLUMN drive_folder_asked_parent TEXT;";

bool isRecorded(SQLite::Database &db, const QString &identifier) {
    SQLite::Statement query(db, "SELECT 1 FROM kilapo_migrations WHERE identifier = ?");
    query.bind(1, identifier.toStdString());
    return query.executeStep();
}

// Runs one migration in its own transaction with foreign keys suspended, checking the
// whole database for violations before it commits.
void apply(SQLite::Database &db, const Migration &migration) {
    db.exec("PRAGMA foreign_keys = OFF");
    try {
        db.exec("BEGIN IMMEDIATE");
        db.exec(migration.sql.toStdString());
        SQLite::Statement check(db, "PRAGMA foreign_key_check");
        if (check.executeStep())
            throw SQLite::Exception("foreign key violation after migration " +
                                        migration.identifier.toStdString(),
                                    SQLITE_CONSTRAINT);
        SQLite::Statement record(db, "INSERT INTO kilapo_migrations (identifier) VALUES (?)");
        record.bind(1, migration.identifier.toStdString());
        record.exec();
        db.exec("COMMIT");
    } catch (...) {
        if (!sqlite3_get_autocommit(db.getHandle()))
            db.exec("ROLLBACK");
        db.exec("PRAGMA foreign_keys = ON");
        throw;
    }
    db.exec("PRAGMA foreign_keys = ON");
}

// The data folder holds customers' names, e-mails and photos: only the booth's own account
// may enter it. A folder left open by an earlier version is tightened when the account owns
// it; one owned by another account is left alone (and then cannot be changed anyway).
bool makePrivateFolder(const QString &folder) {
    const QByteArray native = QFile::encodeName(folder);
    if (!QDir().mkpath(QFileInfo(folder).absolutePath()))
        return false;
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (::stat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    if (info.st_uid == ::geteuid() && (info.st_mode & 077) != 0)
        ::chmod(native.constData(), info.st_mode & 0700);
    return true;
}

// The database file and its companions readable by the booth's account only. A missing
// database file is created empty with that mode (SQLite takes an empty file as a new
// database and gives its journal files the same mode).
void makePrivateDatabaseFiles(const QString &path) {
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        const QByteArray native = QFile::encodeName(path) + suffix;
        struct stat info {};
        if (::lstat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (info.st_uid == ::geteuid() && (info.st_mode & 077) != 0)
            ::chmod(native.constData(), info.st_mode & 0700);
    }
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}
} // namespace

const std::vector<Migration> &AppDatabase::migrator() {
    static const std::vector<Migration> migrations{
        {QStringLiteral("v1_initial"), QString::fromUtf8(v1Initial)},
        {QStringLiteral("v2_category_archive"), QString::fromUtf8(v2CategoryArchive)},
        {QStringLiteral("v3_session_files_not_uploaded"),
         QString::fromUtf8(v3SessionFilesNotUploaded)},
        {QStringLiteral("v4_session_drive_folder_share"),
         QString::fromUtf8(v4SessionDriveFolderShare)},
        {QStringLiteral("v5_session_drive_link_owed"), QString::fromUtf8(v5SessionDriveLinkOwed)},
        {QStringLiteral("v6_session_file_upload_session"),
         QString::fromUtf8(v6SessionFileUploadSession)},
        {QStringLiteral("v7_session_file_upload_size"), QString::fromUtf8(v7SessionFileUploadSize)},
        {QStringLiteral("v8_session_drive_folder_asked"),
         QString::fromUtf8(v8SessionDriveFolderAsked)},
    };
    return migrations;
}

tl::expected<AppDatabase, DatabaseError> AppDatabase::init(std::shared_ptr<DatabasePool> pool) {
    auto migrated = pool->onWriterSync([](SQLite::Database &db) {
        db.exec(bookkeepingTable);
        for (const Migration &migration : migrator()) {
            if (!isRecorded(db, migration.identifier))
                apply(db, migration);
        }
    });
    if (!migrated)
        return tl::unexpected(migrated.error());
    return AppDatabase(std::move(pool));
}

QString AppDatabase::defaultPath() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
    return base + QStringLiteral("/Kilapo/kilapo.sqlite");
}

tl::expected<AppDatabase, DatabaseError> AppDatabase::openOnDisk() {
    const QString path = defaultPath();
    if (path.isEmpty())
        return tl::unexpected(DatabaseError{SQLITE_CANTOPEN, SQLITE_CANTOPEN,
                                            QStringLiteral("There is no data folder.")});
    const QString folder = QFileInfo(path).absolutePath();
    if (!makePrivateFolder(folder))
        return tl::unexpected(DatabaseError{SQLITE_CANTOPEN, SQLITE_CANTOPEN,
                                            QStringLiteral("The folder %1 cannot be created.")
                                                .arg(QDir::toNativeSeparators(folder))});
    makePrivateDatabaseFiles(path);
    auto pool = DatabasePool::open(path);
    if (!pool)
        return tl::unexpected(pool.error());
    return init(std::move(*pool));
}
