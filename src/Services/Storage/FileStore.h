#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <tl/expected.hpp>

#include <optional>

// Names every file the booth keeps outside the database, under one storage root:
// "sessions/<session id>/" with the photos and clips of each slot, and "frames/<frame id>.png"
// with the frame overlays. Holds nothing but the root, so any thread may use it.
//
// A session or frame id only ever becomes one path component under the root when it is a
// lower-case UUID: a stored folder name such as "..", "" or "a/b" can never reach a file
// outside its own folder.
class FileStore {
public:
    enum class Failure { invalidName, cannotCreateFolder, cannotWrite, cannotRemove };

    struct Usage {
        qint64 files = 0;
        qint64 bytes = 0;

        friend bool operator==(const Usage &, const Usage &) = default;
    };

    // Without a root, uses defaultRoot().
    explicit FileStore(std::optional<QString> root = std::nullopt);

    // "Kilapo" under the user's data location (the database file lives there too). Creates
    // the data location when missing, never the "Kilapo" folder itself.
    [[nodiscard]] static QString defaultRoot();

    // Whether the text is a lower-case UUID, the one form of session and frame ids.
    [[nodiscard]] static bool isStoredId(const QString &text);

    // Whether a stored overlay path names a file directly inside frames/: "frames/" and one
    // plain name (no "/", not hidden, not "." or ".."). Any other path a row may hold (one
    // that climbs out, or names the database) is no overlay of this store's.
    [[nodiscard]] static bool isFrameImagePath(const QString &relativePath);

    [[nodiscard]] const QString &root() const { return m_root; }

    // root/sessions/<id>. Empty when the id is not a session id, so nothing can be written
    // through it. Creates nothing.
    [[nodiscard]] QString sessionFolder(const QString &sessionId) const;
    // The camera photo and the live clip of a 0-based slot: raw-photo-<slot+1>.jpg and
    // live-photo-<slot+1>.mp4 in the session folder; empty with the session folder.
    [[nodiscard]] QString rawPhotoPath(const QString &sessionId, int slot) const;
    [[nodiscard]] QString liveClipPath(const QString &sessionId, int slot) const;
    // What a finished session renders, in the session folder: frame-composite.jpg, the
    // edited photo of a 0-based slot photo-<slot+1>.jpg, slideshow.mp4 and live-photo.mp4;
    // empty with the session folder.
    [[nodiscard]] QString compositePath(const QString &sessionId) const;
    [[nodiscard]] QString photoPath(const QString &sessionId, int slot) const;
    [[nodiscard]] QString slideshowPath(const QString &sessionId) const;
    [[nodiscard]] QString liveCompositePath(const QString &sessionId) const;

    // Writes the overlay to frames/<frame id>.png atomically (readers see the old or the new
    // image, never a part, also after a crash) and answers that relative path. The file is
    // private to the booth's user (0600, in a 0700 folder). A link planted at the file's name
    // is replaced, never written through; a link in place of the "frames" folder is refused.
    [[nodiscard]] QCoro::Task<tl::expected<QString, Failure>> saveFrameImage(QByteArray data,
                                                                             QString frameId) const;

    // The two halves of replacing an overlay only once the database agrees. stageFrameImage
    // writes the bytes to a new file of its own in frames/ (created, never opened over
    // anything already there, and synced) and answers its relative path; the caller removes
    // it with removeFile when it is not committed. commitFrameImage renames a staged file onto
    // frames/<frame id>.png in one step, replacing a file there, and answers that path.
    [[nodiscard]] QCoro::Task<tl::expected<QString, Failure>>
    stageFrameImage(QByteArray data, QString frameId) const;
    [[nodiscard]] QCoro::Task<tl::expected<QString, Failure>>
    commitFrameImage(QString stagedPath, QString frameId) const;

    // The path of a location below the root relative to it, compared component by component;
    // a location outside the root comes back unchanged.
    [[nodiscard]] QString relativePath(const QString &location) const;

    // Best effort: a missing file, a failed deletion or a path that leaves the root is ignored.
    void removeFile(const QString &relativePath) const;

    // Regular files (hidden ones and those in subfolders included; links and folders not)
    // of a session folder and their sizes; (0, 0) for a missing folder or a name that is not
    // a session id.
    [[nodiscard]] QCoro::Task<Usage> usage(QString sessionFolderName) const;

    // Removes the session folder with its contents; a missing folder is no error. A name
    // that is not a session id fails with invalidName and touches nothing.
    [[nodiscard]] QCoro::Task<tl::expected<void, Failure>>
    removeSessionFolder(QString sessionFolderName) const;

private:
    // A file of the session folder; empty when the id is not a session id.
    [[nodiscard]] QString inSessionFolder(const QString &sessionId, const QString &fileName) const;

    QString m_root;
};
