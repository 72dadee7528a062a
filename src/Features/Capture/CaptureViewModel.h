#pragma once

#include "Repositories/FrameDetail.h"
#include "Services/Camera/PhotoCamera.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class FileStore;
class FrameRepository;
class SessionFlowStore;
class SystemSettings;

// The capture step: one photo per slot of the session's frame, each after a five-second
// countdown with a live clip recorded from "3", any slot retaken until the customer moves on
// to review. Lives on the GUI thread for as long as the capture step stays in the customer
// path; its screen calls start() each time it is shown and stop() each time it goes.
//
// Shots run as coroutines on the session store's monotonic clock, so tests drive the
// countdown with a virtual clock. Images are decoded, cropped and reduced off the GUI thread.
class CaptureViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The customer flow builds it with the container's members")

    Q_PROPERTY(CameraPhase cameraPhase READ cameraPhase NOTIFY cameraPhaseChanged)
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY frameChanged)
    // The frame's size in pixels and its slots as FramePreview takes them.
    Q_PROPERTY(QSizeF frameSize READ frameSize NOTIFY frameChanged)
    Q_PROPERTY(QVariantList frameSlots READ frameSlots NOTIFY frameChanged)
    Q_PROPERTY(QImage overlay READ overlay NOTIFY overlayChanged)
    // The thumbnails keyed by slot index as text, and the slot indices that have one.
    Q_PROPERTY(QVariantMap photos READ photoImages NOTIFY photosChanged)
    Q_PROPERTY(QList<int> photoSlots READ photoSlots NOTIFY photosChanged)
    // The number on show, or undefined when no countdown runs.
    Q_PROPERTY(QVariant countdown READ countdownValue NOTIFY countdownChanged)
    Q_PROPERTY(bool isFlashing READ isFlashing NOTIFY isFlashingChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(bool captureFailed READ captureFailed NOTIFY captureFailedChanged)
    Q_PROPERTY(PhotoCamera *camera READ camera CONSTANT)
    Q_PROPERTY(bool isFull READ isFull NOTIFY derivedChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY derivedChanged)
    Q_PROPERTY(bool canShoot READ canShoot NOTIFY derivedChanged)
    // Width over height of the next slot to shoot, or undefined.
    Q_PROPERTY(QVariant nextSlotAspect READ nextSlotAspectValue NOTIFY derivedChanged)
    // Where that slot's part of the camera picture lies in the 600 × 400 feed; empty when
    // there is no next slot.
    Q_PROPERTY(QRectF slotGuide READ slotGuide NOTIFY derivedChanged)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY derivedChanged)
    // The end of the paid time on the wall clock, or undefined.
    Q_PROPERTY(QVariant deadline READ deadlineValue NOTIFY derivedChanged)
    Q_PROPERTY(bool mirrorsPhotos READ mirrorsPhotos NOTIFY derivedChanged)
    // Whether the machine has a settings page to send a refused camera to.
    Q_PROPERTY(bool canOpenSettings READ canOpenSettings CONSTANT)
    // The capture step's own headline, for the screen's decoration.
    Q_PROPERTY(QString stepTitle READ stepTitle CONSTANT)

public:
    enum class CameraPhase { starting, ready, denied, unavailable };
    Q_ENUM(CameraPhase)

    // Every collaborator must outlive the view model. `settings` may be null: there is then
    // no settings page to offer.
    CaptureViewModel(SessionFlowStore *flow, const FrameRepository *frames, const FileStore *files,
                     PhotoCamera *camera, SystemSettings *settings = nullptr,
                     QObject *parent = nullptr);
    ~CaptureViewModel() override;

    [[nodiscard]] CameraPhase cameraPhase() const { return m_cameraPhase; }
    [[nodiscard]] const std::optional<FrameDetail> &frame() const { return m_frame; }
    [[nodiscard]] bool hasFrame() const { return m_frame.has_value(); }
    [[nodiscard]] QSizeF frameSize() const;
    [[nodiscard]] QVariantList frameSlots() const;
    [[nodiscard]] const QImage &overlay() const { return m_overlay; }
    [[nodiscard]] const QMap<int, QImage> &photos() const { return m_photos; }
    [[nodiscard]] QVariantMap photoImages() const;
    [[nodiscard]] QList<int> photoSlots() const { return m_photos.keys(); }
    [[nodiscard]] std::optional<int> countdown() const { return m_countdown; }
    [[nodiscard]] QVariant countdownValue() const;
    [[nodiscard]] bool isFlashing() const { return m_isFlashing; }
    [[nodiscard]] bool isSaving() const { return m_isSaving; }
    [[nodiscard]] bool captureFailed() const { return m_captureFailed; }
    [[nodiscard]] PhotoCamera *camera() const { return m_camera; }
    // The handle of the last shot started; null before the first and after stop().
    [[nodiscard]] const QObject *shotTask() const { return m_shotTask.get(); }

    [[nodiscard]] bool isFull() const;
    [[nodiscard]] bool isBusy() const;
    [[nodiscard]] bool canShoot() const;
    [[nodiscard]] std::optional<double> nextSlotAspect() const;
    [[nodiscard]] QVariant nextSlotAspectValue() const;
    [[nodiscard]] QRectF slotGuide() const;
    [[nodiscard]] bool canContinue() const;
    [[nodiscard]] QVariant deadlineValue() const;
    [[nodiscard]] bool mirrorsPhotos() const;
    [[nodiscard]] bool canOpenSettings() const;
    [[nodiscard]] static QString stepTitle();

    // The guide of a slot of `aspect` in the 600 × 400 feed, which shows a 4:3 camera picture
    // 600 wide with 25 cut off at the top and at the bottom: the part the slot keeps, within
    // the feed, 2 in from every side.
    [[nodiscard]] static QRectF slotGuideFor(double aspect);

    // Loads the frame once, drops thumbnails of slots the session no longer holds, then
    // starts the camera, unless stop() came meanwhile.
    QCoro::Task<> start();
    // Starts the camera and sets the phase from the outcome.
    QCoro::Task<> startCamera();

    // For the screen: start() when it is shown, startCamera() from its retry button.
    Q_INVOKABLE void startShowing();
    Q_INVOKABLE void retryCamera();
    // Starts a shot of the first empty slot when a shot can be taken, and returns at once.
    Q_INVOKABLE void shoot();
    // With every slot filled, nothing busy and time not up: forgets the slot's photo and
    // deletes its photo and clip files.
    Q_INVOKABLE void retake(int slot);
    // With every slot filled, nothing busy and time not up: on to review.
    Q_INVOKABLE void finish();
    // Cancels the shot in progress and stops the camera.
    Q_INVOKABLE void stop();
    Q_INVOKABLE void openSettings();

Q_SIGNALS:
    void cameraPhaseChanged();
    void frameChanged();
    void overlayChanged();
    void photosChanged();
    void countdownChanged();
    void isFlashingChanged();
    void isSavingChanged();
    void captureFailedChanged();
    // Any value the derived properties read may have changed.
    void derivedChanged();

private:
    QCoro::Task<> loadFrame();
    [[nodiscard]] std::optional<int> firstEmptySlot() const;
    [[nodiscard]] int slotCount() const;

    // The shot of one slot. Holds the view model weakly; `token` is the shot's handle, whose
    // destruction cancels it.
    static QCoro::Task<> runShot(QPointer<CaptureViewModel> self, QPointer<QObject> token,
                                 QPointer<PhotoCamera> camera, int slot, double aspect,
                                 QString sessionId);
    void endFailedShot();

    void setCameraPhase(CameraPhase phase);
    void setFrame(std::optional<FrameDetail> frame);
    void setOverlay(QImage overlay);
    void setPhotos(QMap<int, QImage> photos);
    void setCountdown(std::optional<int> value);
    void setFlashing(bool flashing);
    void setSaving(bool saving);
    void setCaptureFailed(bool failed);

    SessionFlowStore *m_flow;
    const FrameRepository *m_frames;
    const FileStore *m_files;
    PhotoCamera *m_camera;
    SystemSettings *m_settings;

    CameraPhase m_cameraPhase = CameraPhase::starting;
    std::optional<FrameDetail> m_frame;
    QImage m_overlay;
    QMap<int, QImage> m_photos;
    std::optional<int> m_countdown;
    bool m_isFlashing = false;
    bool m_isSaving = false;
    bool m_captureFailed = false;
    // The running shot's handle: destroying it cancels the shot.
    std::unique_ptr<QObject> m_shotTask;
    // Counts stop() calls, so a start() that was waiting when one came leaves the camera off.
    quint64 m_stops = 0;
};
