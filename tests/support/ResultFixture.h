#pragma once

#include "Database/Sql.h"
#include "Features/Result/ResultViewModel.h"
#include "Features/SessionFlow/SessionFlowStore.h"
#include "Platform/VirtualClock.h"
#include "Repositories/FrameRepository.h"
#include "Services/Backend/BackendCredentialsStore.h"
#include "Services/Backend/KilapoAPIClient.h"
#include "Services/Backend/PhotoEmailService.h"
#include "Services/Camera/FakeCamera.h"
#include "Services/Media/MediaService.h"
#include "support/DriveUploadRig.h"
#include "support/FakeBackendServer.h"
#include "support/MediaSession.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QUuid>

#include <algorithm>
#include <memory>

// The result step with the real services around it: the Drive upload rig (a migrated
// database, a storage root, Drive and Google's sign-in played locally), the media renderer,
// the photo e-mail over a local backend, and a session store on a virtual clock walked to
// the result with real JPEG photos and MP4 clips.
struct ResultFixture {
    static inline const QString emailPath =
        QStringLiteral("/api/__internal__/kilapo/email/photo-qr");

    DriveUploadRig rig;
    FrameRepository frames{rig.database.pool()};
    MediaService media{rig.fileStore, rig.sessions};
    FakeBackendServer backend;
    KilapoAPIClient api{backend.baseUrl()};
    BackendCredentialsStore credentials;
    PhotoEmailService email{api, credentials};
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    SessionFlowStore store{&rig.sessions, clock};
    QString frame;
    std::unique_ptr<ResultViewModel> model;

    ResultFixture() {
        credentials.setCurrent(BackendCredentials{"booth-7", "ak_live_5f2c9e"});
        backend.respond("POST", emailPath, FakeBackendServer::Response::empty(204));
        frame = addFrame(2);
    }
    ~ResultFixture() {
        const std::weak_ptr<const ResultSession> jobs =
            model ? model->jobSession() : std::weak_ptr<const ResultSession>();
        model.reset();
        // The jobs outlive the model: let them end before the services go.
        if (!QTest::qWaitFor([&] { return jobs.expired() && started.expired(); }, 60000))
            qFatal("the result's jobs did not end");
        rig.waitUntilIdle();
    }

    // The jobs of the last model started, also once the model is gone.
    std::weak_ptr<const ResultSession> started;

    // A small frame (quick to render) with `slots` stacked slots and an overlay.
    QString addFrame(int slots) {
        const QString category = Sql::newId();
        rig.database.exec(
            QStringLiteral("INSERT INTO categories (id, name) VALUES ('%1', '%1')").arg(category));
        FrameDetail detail;
        detail.record = {Sql::newId(),
                         QStringLiteral("Ceria"),
                         category,
                         240,
                         360,
                         std::nullopt,
                         QDateTime::currentDateTimeUtc(),
                         QDateTime::currentDateTimeUtc()};
        const QString relative = QStringLiteral("frames/%1.png").arg(detail.record.id);
        QDir(rig.fileStore.root()).mkpath(QStringLiteral("frames"));
        QImage overlay(QSize(240, 360), QImage::Format_ARGB32);
        overlay.fill(QColor(0, 0, 0, 0));
        if (!overlay.save(rig.fileStore.root() + QLatin1Char('/') + relative, "PNG"))
            qFatal("cannot write the overlay");
        detail.record.frameImagePath = relative;
        const double height = 0.9 / slots;
        for (int i = 0; i < slots; ++i)
            detail.slots.push_back(
                {QUuid::createUuid(), {0.1, 0.05 + i * height, 0.8, height * 0.9, 0}, {}});
        const auto saved = await(frames.saveWithSlots(detail));
        if (!saved)
            qFatal("cannot save the frame");
        return detail.record.id;
    }

    [[nodiscard]] QString sessionId() const {
        return store.state() ? store.state()->id : QString();
    }

    // A new paid session at the result step, its photos (and clips when asked) on disk.
    void atResult(bool withClips = true, const QString &name = QStringLiteral("Ayu"),
                  const QString &address = QStringLiteral("ayu@example.com")) {
        store.beginSession();
        store.submitUserInfo(name, address);
        store.updateState([this](SessionState &state) { state.sessionConfig = rig.package; });
        store.advance(SessionStep::duration);
        must(store.completePayment(QStringLiteral("TX-1"), rig.package.basePrice, false));
        must(store.selectFrame(frame, QStringLiteral("Ceria")));
        for (int slot = 0; slot < 2; ++slot) {
            const QString photo = rig.fileStore.rawPhotoPath(sessionId(), slot);
            QDir().mkpath(QFileInfo(photo).path());
            if (!FakeCamera::stillImage(slot).save(photo, "JPEG", 90))
                qFatal("cannot write the photo");
            std::optional<QString> clip;
            if (withClips) {
                const QColor colour = slot == 0 ? Qt::red : Qt::blue;
                clip = writeClip(rig.fileStore.liveClipPath(sessionId(), slot), QSize(160, 120), 24,
                                 24, [colour](int) { return solid(QSize(160, 120), colour); });
            }
            await(store.setPhoto(photo, clip, slot));
        }
        store.advance(SessionStep::capture);
        must(store.finishReview());
        if (store.path().isEmpty() || store.path().last() != SessionStep::result)
            qFatal("the session did not reach the result");
    }

    void makeModel() {
        model = std::make_unique<ResultViewModel>(&store, &frames, &rig.fileStore, &media,
                                                  rig.service.get(), &email, &rig.sessions);
    }
    void start() {
        model->start();
        if (model->isStarted())
            started = model->jobSession();
    }
    // Turns the event loop until every job of the last model started has ended.
    bool waitForJobs(int timeout = 30000) {
        // The model holds the session too while it lives.
        return QTest::qWaitFor([this] { return started.use_count() <= (model ? 1 : 0); }, timeout);
    }
    [[nodiscard]] bool allUploaded(const QString &session) const {
        const auto rows = rig.files(session);
        return std::all_of(rows.begin(), rows.end(), [](const SessionFileRecord &file) {
            return file.uploadStatus == SessionFileRecord::UploadStatus::uploaded;
        });
    }

    // The customer rated: the store is reset and the result screen with its model is gone.
    void resetAndBeginNext() {
        model.reset();
        store.reset();
        store.beginSession();
        store.submitUserInfo(QStringLiteral("Budi"), QStringLiteral("budi@example.com"));
    }

    [[nodiscard]] QList<FakeHttpServer::Request> emails() const {
        return backend.requests(emailPath);
    }
    [[nodiscard]] std::vector<SessionFileRecord> files(const QString &session) const {
        return rig.files(session);
    }
    // The session-folder creations on Drive (the root folder "Kilapo" left out).
    [[nodiscard]] int sessionFolderRequests() const {
        int count = 0;
        for (const auto &request : rig.drive.requests()) {
            if (request.method == "POST" && request.path == QLatin1String("/drive/v3/files") &&
                request.json().value(QLatin1String("name")).toString() !=
                    QLatin1String(DriveUploadService::rootFolderName))
                ++count;
        }
        return count;
    }

    static void must(QCoro::Task<DbResult<void>> &&task) {
        if (!await(std::move(task)))
            qFatal("a session write failed");
    }
};
