#pragma once

#include "Repositories/FrameSlotLayout.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

// The one on-screen drawing of a frame layout: the white frame, its slots and clones, the
// photos taken so far and the overlay on top, fitted into the item and centred. Read-only:
// it has no state beyond what it is given and no actions. Slot rectangles, rotation, the
// aspect fill of photos, clones and mirroring come from the same code the rendered
// composite uses (FrameGeometry), so screen and file agree. Empty slots show a placeholder
// that never appears in the composite. Hidden from accessibility: it carries no text a
// reader needs.
class FramePreview : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    // The frame's size in pixels; only its proportions matter on screen.
    Q_PROPERTY(QSizeF frameSize READ frameSize WRITE setFrameSize NOTIFY frameSizeChanged)
    // The slots in order, each {x, y, width, height, rotation, clones: [{x, y, …}]} in
    // fractions of the frame (see slotList for C++ layouts). A slot whose numbers do not
    // read keeps its index and draws nothing.
    Q_PROPERTY(QVariantList frameSlots READ frameSlots WRITE setFrameSlots NOTIFY frameSlotsChanged)
    Q_PROPERTY(QImage overlay READ overlay WRITE setOverlay NOTIFY overlayChanged)
    Q_PROPERTY(bool showsNumbers READ showsNumbers WRITE setShowsNumbers NOTIFY showsNumbersChanged)
    Q_PROPERTY(bool showsSlotLabels READ showsSlotLabels WRITE setShowsSlotLabels NOTIFY
                   showsSlotLabelsChanged)
    // The photo of each slot, keyed by its 0-based slot index (as text in QML); each value a
    // QImage already at about its on-screen size.
    Q_PROPERTY(QVariantMap photos READ photos WRITE setPhotos NOTIFY photosChanged)
    Q_PROPERTY(
        bool mirrorsPhotos READ mirrorsPhotos WRITE setMirrorsPhotos NOTIFY mirrorsPhotosChanged)

public:
    explicit FramePreview(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    [[nodiscard]] QSizeF frameSize() const { return m_frameSize; }
    void setFrameSize(const QSizeF &size);
    [[nodiscard]] QVariantList frameSlots() const { return m_frameSlots; }
    void setFrameSlots(const QVariantList &list);
    [[nodiscard]] QImage overlay() const { return m_overlay; }
    void setOverlay(const QImage &overlay);
    [[nodiscard]] bool showsNumbers() const { return m_showsNumbers; }
    void setShowsNumbers(bool shows);
    [[nodiscard]] bool showsSlotLabels() const { return m_showsSlotLabels; }
    void setShowsSlotLabels(bool shows);
    [[nodiscard]] QVariantMap photos() const { return m_photos; }
    void setPhotos(const QVariantMap &photos);
    [[nodiscard]] bool mirrorsPhotos() const { return m_mirrorsPhotos; }
    void setMirrorsPhotos(bool mirrors);

    // The layouts as the frameSlots property takes them, for view models.
    [[nodiscard]] static QVariantList slotList(const std::vector<FrameSlotLayout> &layouts);
    // And back; what the item draws.
    [[nodiscard]] static std::vector<FrameSlotLayout> layoutsFrom(const QVariantList &list);

    // Placeholder rules, in on-screen points: the labelled placeholder shows its icon and
    // text only when wider than 64 and taller than 48; a numbered box shows its number only
    // when wider and taller than 18, at max(shorter side × 0.28, 9) points.
    [[nodiscard]] static bool showsLabelIn(const QSizeF &box);
    [[nodiscard]] static bool showsNumberIn(const QSizeF &box);
    [[nodiscard]] static double numberSize(const QSizeF &box);

Q_SIGNALS:
    void frameSizeChanged();
    void frameSlotsChanged();
    void overlayChanged();
    void showsNumbersChanged();
    void showsSlotLabelsChanged();
    void photosChanged();
    void mirrorsPhotosChanged();

private:
    void drawPlaceholder(QPainter &painter, const QRectF &box, int slotIndex, bool dashed) const;

    QSizeF m_frameSize;
    QVariantList m_frameSlots;
    std::vector<FrameSlotLayout> m_layouts;
    QImage m_overlay;
    bool m_showsNumbers = false;
    bool m_showsSlotLabels = false;
    QVariantMap m_photos;
    QHash<int, QImage> m_photoImages;
    bool m_mirrorsPhotos = false;
};
