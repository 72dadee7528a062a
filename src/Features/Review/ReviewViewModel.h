#pragma once

#include "Features/SessionFlow/SessionPreviewImages.h"
#include "Repositories/FrameDetail.h"
#include "Shared/PhotoFilter.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class FileStore;
class FrameRepository;
class SessionFlowStore;

// The review step: the session's frame with the photos just taken, the ten colour filters
// with a preview of each, mirroring, a retake of one slot, and the save that moves the
// session on to the result. Every choice goes into the session state at once, so when the
// paid time runs out the store saves exactly the choice on screen. Lives on the GUI thread
// for one visit of the review screen; its save may outlive it.
//
// Previews are rendered once through every filter and never mirrored: the screen mirrors
// them when it draws, so neither a filter nor a mirror change renders anything.
class ReviewViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The customer flow builds it with the container's members")

    // The ten filters in carousel order, each {id, name, accessibleLabel}.
    Q_PROPERTY(QVariantList filters READ filterList CONSTANT)
    Q_PROPERTY(int filterCount READ filterCount CONSTANT)
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY frameChanged)
    // The frame's size in pixels and its slots as FramePreview takes them.
    Q_PROPERTY(QSizeF frameSize READ frameSize NOTIFY frameChanged)
    Q_PROPERTY(QVariantList frameSlots READ frameSlots NOTIFY frameChanged)
    Q_PROPERTY(QImage overlay READ overlay NOTIFY overlayChanged)
    // Filter id → the previews by slot index (as text), as FramePreview's photos.
    Q_PROPERTY(QVariantMap filtered READ filteredImages NOTIFY filteredChanged)
    // The previews of the chosen filter, by slot index as text.
    Q_PROPERTY(QVariantMap photos READ photoImages NOTIFY photosChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY mirroredChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(bool saveFailed READ saveFailed NOTIFY saveFailedChanged)
    // The slots that may be sent back to the camera now.
    Q_PROPERTY(QList<int> retakeSlots READ retakeSlots NOTIFY retakeSlotsChanged)
    // The end of the paid time on the wall clock, or undefined.
    Q_PROPERTY(QVariant deadline READ deadlineValue NOTIFY deadlineChanged)
    Q_PROPERTY(QString stepTitle READ stepTitle CONSTANT)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString mirrorTitle READ mirrorTitle CONSTANT)
    Q_PROPERTY(QString finishTitle READ finishTitle CONSTANT)
    Q_PROPERTY(QString saveErrorText READ saveErrorText CONSTANT)

public:
    // Every collaborator must outlive the view model. The starting choice is the session
    // state's: its filter (the first when there is none or it is unknown) and mirroring
    // (on without a state).
    ReviewViewModel(SessionFlowStore *flow, const FrameRepository *frames, const FileStore *files,
                    QObject *parent = nullptr);
    ~ReviewViewModel() override;

    [[nodiscard]] const std::vector<PhotoFilter> &filters() const { return m_filters; }
    [[nodiscard]] QVariantList filterList() const;
    [[nodiscard]] int filterCount() const { return static_cast<int>(m_filters.size()); }
    [[nodiscard]] const std::optional<FrameDetail> &frame() const { return m_frame; }
    [[nodiscard]] bool hasFrame() const { return m_frame.has_value(); }
    [[nodiscard]] QSizeF frameSize() const;
    [[nodiscard]] QVariantList frameSlots() const;
    [[nodiscard]] const QImage &overlay() const { return m_overlay; }
    [[nodiscard]] const SessionPreviewImages::FilteredPreviews &filtered() const {
        return m_filtered;
    }
    [[nodiscard]] QVariantMap filteredImages() const;
    // The chosen filter's previews; empty until they are rendered.
    [[nodiscard]] const QMap<int, QImage> &photos() const { return m_photos; }
    [[nodiscard]] QVariantMap photoImages() const;
    [[nodiscard]] int selectedIndex() const { return m_selectedIndex; }
    [[nodiscard]] bool mirrored() const { return m_mirrored; }
    [[nodiscard]] bool isSaving() const { return m_isSaving; }
    [[nodiscard]] bool saveFailed() const { return m_saveFailed; }
    // None after time-up or while saving; else the slots the session holds a photo for.
    [[nodiscard]] QList<int> retakeSlots() const;
    [[nodiscard]] QVariant deadlineValue() const;
    [[nodiscard]] static QString stepTitle();
    [[nodiscard]] static QString heading();
    [[nodiscard]] static QString mirrorTitle();
    [[nodiscard]] static QString finishTitle();
    [[nodiscard]] static QString saveErrorText();
    // "Filter " and the filter's name.
    [[nodiscard]] static QString accessibleLabel(const PhotoFilter &filter);

    // Reads the frame, then the overlay and photo previews, then renders the previews
    // through every filter, setting each as it is ready. Once the frame was read, later
    // calls do nothing. Never fails: what cannot be read stays empty.
    QCoro::Task<> load();
    // Saves the choice to the session's row and moves on to the result; a call while one
    // saves does nothing.
    QCoro::Task<> finish();

    // For the screen: load() each time it is shown, finish() from "Sempurna".
    Q_INVOKABLE void startLoading();
    Q_INVOKABLE void startFinish();
    // The filter at this index; out of range: nothing.
    Q_INVOKABLE void select(int index);
    Q_INVOKABLE void setMirrored(bool mirrored);
    // Deletes the slot's photo and clip files and sends the session back to the camera for
    // it; only for a slot in retakeSlots, and only while review is the step on top.
    Q_INVOKABLE void retake(int slot);

Q_SIGNALS:
    void frameChanged();
    void overlayChanged();
    void filteredChanged();
    void photosChanged();
    void selectedIndexChanged();
    void mirroredChanged();
    void isSavingChanged();
    void saveFailedChanged();
    void retakeSlotsChanged();
    void deadlineChanged();

private:
    // The choice on screen into the session state; nothing goes to the database.
    void writeBack();
    [[nodiscard]] std::optional<QString> overlayFile() const;
    [[nodiscard]] QMap<int, QString> photoFiles() const;
    void setFrame(std::optional<FrameDetail> frame);
    void setOverlay(QImage overlay);
    void setFiltered(SessionPreviewImages::FilteredPreviews filtered);
    void setSelectedIndex(int index);
    void setSaving(bool saving);
    void setSaveFailed(bool failed);
    // Recomputes the chosen filter's previews and the retake slots, reporting a change.
    void refreshPhotos();
    void refreshRetakeSlots();

    SessionFlowStore *m_flow;
    const FrameRepository *m_frames;
    const FileStore *m_files;

    std::vector<PhotoFilter> m_filters;
    std::optional<FrameDetail> m_frame;
    QImage m_overlay;
    SessionPreviewImages::FilteredPreviews m_filtered;
    QMap<int, QImage> m_photos;
    int m_selectedIndex = 0;
    bool m_mirrored = true;
    bool m_isSaving = false;
    bool m_saveFailed = false;
    QList<int> m_retakeSlots;
    QDateTime m_reportedDeadline;
};
