#pragma once

#include "Features/FrameDesigner/PlacementListModel.h"
#include "Features/FrameDesigner/SlotInspector.h"
#include "Features/FrameDesigner/SlotPlacement.h"
#include "Features/FrameDesigner/SlotRef.h"
#include "Repositories/FrameDetail.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class FileStore;
class FrameRepository;

// The edit state of one frame while staff design it: its record, slots and clones, the
// overlay, the selection and the canvas zoom. The designer's views read everything from it
// and change the frame only through it; save() checks the frame and stores it with its
// overlay. Lives on the GUI thread for one opening of the designer.
//
// Saving never leaves the stored frame half changed: a new overlay is staged under a name
// of its own, the rows are written, and only then does the staged file take the overlay's
// name; if that last step fails the rows as they were opened are written back.
class FrameDesignerViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The frames page builds it with the container's members")

    Q_PROPERTY(QString name READ name WRITE setName NOTIFY recordChanged)
    Q_PROPERTY(QString categoryId READ categoryId WRITE setCategoryId NOTIFY recordChanged)
    Q_PROPERTY(qint64 width READ width WRITE setWidth NOTIFY recordChanged)
    Q_PROPERTY(qint64 height READ height WRITE setHeight NOTIFY recordChanged)
    Q_PROPERTY(PlacementListModel *placements READ placementModel CONSTANT)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    // An invalid ref while nothing is selected.
    Q_PROPERTY(SlotRef selection READ selectionValue NOTIFY selectionChanged)
    Q_PROPERTY(QImage overlay READ overlay NOTIFY overlayChanged)
    Q_PROPERTY(bool hasOverlay READ hasOverlay NOTIFY overlayChanged)
    Q_PROPERTY(QSize overlaySize READ overlaySize NOTIFY overlayChanged)
    Q_PROPERTY(bool overlayHasTransparency READ overlayHasTransparency NOTIFY overlayChanged)
    // Empty while there is no message.
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    // A picked overlay is being read or decoded; Save waits for it.
    Q_PROPERTY(bool isLoadingOverlay READ isLoadingOverlay NOTIFY isLoadingOverlayChanged)
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY hasChangesChanged)
    Q_PROPERTY(QString nameError READ nameErrorText NOTIFY recordChanged)
    Q_PROPERTY(QString sizeError READ sizeErrorText NOTIFY recordChanged)

    // What the designer's toolbar and side panel show.
    Q_PROPERTY(QString title READ title NOTIFY recordChanged)
    Q_PROPERTY(QString sizeLine READ sizeLine NOTIFY outlineChanged)
    Q_PROPERTY(int slotCount READ slotCount NOTIFY slotsChanged)
    Q_PROPERTY(QString zoomText READ zoomText NOTIFY zoomChanged)
    Q_PROPERTY(bool canZoomIn READ canZoomIn NOTIFY zoomChanged)
    Q_PROPERTY(bool canZoomOut READ canZoomOut NOTIFY zoomChanged)
    Q_PROPERTY(SlotInspector *inspector READ inspector CONSTANT)
    // Where the "Photos" picker opens.
    Q_PROPERTY(QUrl startFolder READ startFolder CONSTANT)
    // The kiosk user's home, above which the pickers never go.
    Q_PROPERTY(QUrl homeFolder READ homeFolder CONSTANT)

public:
    // Where a picked overlay comes from; only the failure texts differ.
    enum class OverlaySource { Photos, Files };
    Q_ENUM(OverlaySource)

    static constexpr double minimumZoom = 0.05;
    static constexpr double maximumZoom = 2.0;
    static constexpr double initialZoom = 0.4;

    // `repository` and `files` must outlive the model.
    FrameDesignerViewModel(FrameDetail frame, QImage overlay, const FrameRepository *repository,
                           const FileStore *files, QObject *parent = nullptr);
    ~FrameDesignerViewModel() override;

    [[nodiscard]] const FrameRecord &record() const { return m_record; }
    void setRecord(const FrameRecord &record);
    [[nodiscard]] QString name() const { return m_record.name; }
    void setName(const QString &name);
    [[nodiscard]] QString categoryId() const { return m_record.categoryId; }
    void setCategoryId(const QString &id);
    [[nodiscard]] qint64 width() const { return m_record.width; }
    void setWidth(qint64 width);
    [[nodiscard]] qint64 height() const { return m_record.height; }
    void setHeight(qint64 height);

    [[nodiscard]] const std::vector<FrameSlotLayout> &slots() const { return m_slots; }
    [[nodiscard]] PlacementListModel *placementModel() { return &m_placementModel; }

    [[nodiscard]] const std::optional<SlotRef> &selection() const { return m_selection; }
    void setSelection(std::optional<SlotRef> selection);
    [[nodiscard]] bool hasSelection() const { return m_selection.has_value(); }
    [[nodiscard]] SlotRef selectionValue() const { return m_selection.value_or(SlotRef{}); }

    [[nodiscard]] const QImage &overlay() const { return m_overlay; }
    [[nodiscard]] bool hasOverlay() const { return !m_overlay.isNull(); }
    [[nodiscard]] QSize overlaySize() const { return m_overlay.size(); }
    [[nodiscard]] bool overlayHasTransparency() const;

    [[nodiscard]] const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    [[nodiscard]] QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    // The designer's own load failures go here too.
    void setErrorMessage(std::optional<QString> message);
    [[nodiscard]] bool isSaving() const { return m_isSaving; }
    [[nodiscard]] bool isLoadingOverlay() const { return m_overlayTicket != m_settledTicket; }
    [[nodiscard]] double zoom() const { return m_zoom; }
    // Kept within minimumZoom … maximumZoom; a number that is not finite is ignored.
    void setZoom(double zoom);

    [[nodiscard]] std::vector<SlotPlacement> placements() const;
    [[nodiscard]] std::optional<SlotGeometry> geometry(const SlotRef &ref) const;
    [[nodiscard]] QString label(const SlotRef &ref) const;
    [[nodiscard]] bool hasChanges() const;
    [[nodiscard]] std::optional<QString> nameError() const;
    [[nodiscard]] std::optional<QString> sizeError() const;
    [[nodiscard]] QString nameErrorText() const { return nameError().value_or(QString()); }
    [[nodiscard]] QString sizeErrorText() const { return sizeError().value_or(QString()); }

    // "Untitled frame" while the name is empty; any other name as it is, spaces included.
    [[nodiscard]] QString title() const;
    // "1200 × 1800 px · 2 slots": clones are not counted.
    [[nodiscard]] QString sizeLine() const;
    [[nodiscard]] int slotCount() const { return static_cast<int>(m_slots.size()); }
    // The zoom as a whole percentage: "40%".
    [[nodiscard]] QString zoomText() const;
    [[nodiscard]] bool canZoomIn() const { return m_zoom < maximumZoom; }
    [[nodiscard]] bool canZoomOut() const { return m_zoom > minimumZoom; }
    [[nodiscard]] SlotInspector *inspector() { return &m_inspector; }
    // Where the image choosers open: the user's Pictures folder, or home when it is missing.
    [[nodiscard]] QUrl startFolder() const;
    [[nodiscard]] QUrl homeFolder() const;

    // The size fields: a typed number rounded half away from zero into the record, with no
    // clamping (sizeError tells a size out of range).
    Q_INVOKABLE void setWidthValue(double value);
    Q_INVOKABLE void setHeightValue(double value);

    // The removal confirmation of a slot or clone.
    Q_INVOKABLE QString removalTitle(const SlotRef &ref) const;
    Q_INVOKABLE QString removalMessage(const SlotRef &ref) const;

    // Replaces one placement's geometry as given; a geometry with a number that is not finite
    // is ignored (it could never be stored).
    void setGeometry(const SlotRef &ref, const SlotGeometry &geometry);
    Q_INVOKABLE void addSlot();
    // By value: callers pass ids that live in the slot list this replaces.
    void multiply(QUuid slotId);
    Q_INVOKABLE void multiply(const QString &slotId) { multiply(QUuid::fromString(slotId)); }
    Q_INVOKABLE void remove(const SlotRef &ref);
    Q_INVOKABLE void select(const SlotRef &ref) { setSelection(ref); }
    Q_INVOKABLE void clearSelection() { setSelection(std::nullopt); }
    Q_INVOKABLE void zoomIn();
    Q_INVOKABLE void zoomOut();
    Q_INVOKABLE void fit(const QSizeF &canvas, double padding);
    Q_INVOKABLE QString labelOf(const SlotRef &ref) const { return label(ref); }

    // Decodes the bytes (orientation applied) and encodes them as PNG off the GUI thread.
    // Taken: the overlay, the pending PNG, the frame's size; else only the error message.
    // Answers whether it was taken; a later overlay change wins over an earlier decode.
    QCoro::Task<bool> setOverlay(QByteArray data);
    Q_INVOKABLE void setOverlayData(const QByteArray &data);
    Q_INVOKABLE void removeOverlay();

    // A file picked for the overlay: read off the GUI thread (at most OverlayFile::sizeLimit
    // bytes) and handed to setOverlay(); `overlayLoaded` follows whenever bytes were handed
    // on, image or not. A URL that is not a local file, or a failed or refused read, sets the
    // error message for its source and changes nothing else. Answers whether the overlay
    // was taken. A later overlay change wins over an earlier pick still being read.
    QCoro::Task<bool> importOverlay(QUrl url, OverlaySource source);
    Q_INVOKABLE void pickOverlay(const QUrl &url, OverlaySource source);

    static QString photoLoadFailedMessage();
    static QString fileOpenFailedMessage();
    static QString fileReadFailedMessage();

    // Checks and stores the frame; true when stored. Refused (false, nothing done) while a
    // save runs or a picked overlay is still loading: the frame to store is taken when the
    // save starts, and it must hold that overlay.
    QCoro::Task<bool> save();
    // For the screen: starts save(); `saved` follows a stored frame.
    Q_INVOKABLE void startSave();

    static QString notAnImageMessage();
    static QString saveFailedMessage();

Q_SIGNALS:
    void recordChanged();
    void slotsChanged();
    void selectionChanged();
    void overlayChanged();
    void errorMessageChanged();
    // An error was set, a new one or the same again: the view brings the error line into sight.
    void errorShown();
    void isSavingChanged();
    void isLoadingOverlayChanged();
    void zoomChanged();
    void hasChangesChanged();
    void saved();
    // Bytes of a picked file went to setOverlay(): the designer fits the frame again.
    void overlayLoaded();
    void outlineChanged();

private:
    struct Snapshot {
        FrameRecord record;
        std::vector<FrameSlotLayout> slots;
    };

    [[nodiscard]] FrameSlotLayout *findSlot(const QUuid &id);
    [[nodiscard]] const FrameSlotLayout *findSlot(const QUuid &id) const;
    void setSlots(std::vector<FrameSlotLayout> slots);
    void setSaving(bool saving);
    void failSave();
    void setOverlayState(QImage overlay, std::optional<QByteArray> png, bool removes);
    // A new overlay change begins and makes every earlier one stale; answers its ticket.
    quint64 beginOverlayChange();
    // The change with `ticket` ended; while it is the newest, nothing is loading any more.
    void settleOverlayChange(quint64 ticket);
    [[nodiscard]] FrameDetail detailToStore() const;
    [[nodiscard]] FrameDetail openedDetail() const;
    void refreshPlacements();
    void noteChanges();

    FrameRecord m_record;
    std::vector<FrameSlotLayout> m_slots;
    std::optional<SlotRef> m_selection;
    QImage m_overlay;
    std::optional<QString> m_errorMessage;
    bool m_isSaving = false;
    double m_zoom = initialZoom;
    std::optional<QByteArray> m_pendingOverlayPNG;
    bool m_removesOverlay = false;
    Snapshot m_original;
    const FrameRepository *m_repository;
    const FileStore *m_files;

    PlacementListModel m_placementModel;
    SlotInspector m_inspector{this};
    bool m_hadChanges = false;
    // Bumped by every overlay change, so a decode that finishes late is dropped.
    quint64 m_overlayTicket = 0;
    // The newest ticket whose change has ended.
    quint64 m_settledTicket = 0;
};
