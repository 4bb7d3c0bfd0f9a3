#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <optional>

class QTimer;

namespace tivorel {

// What the preview shows of a canvas; whoever builds the sidebar fills it from the store.
struct SidebarCanvasPreview
{
    QString name;
    int cardCount = 0;
    QList<QRectF> cards;   // where the cards lie, in canvas coordinates
    QList<QRectF> groups;  // where the groups lie
    QStringList recent;    // the latest titles, newest first
};

// How long the pointer must rest before the preview changes: a while on a row, briefly after
// leaving the rows, so passing over a row opens nothing and a quick return keeps it open.
int hoverPreviewDelayMs(const std::optional<QUuid>& target);

// Which canvas's preview may show. A new target cancels the pending change; while a preview
// is shown, moving to another row switches it at once.
class SidebarPreviewDebounce final : public QObject
{
    Q_OBJECT
public:
    explicit SidebarPreviewDebounce(QObject* parent = nullptr);

    void targetChanged(const std::optional<QUuid>& target);
    const std::optional<QUuid>& previewBoard() const { return m_previewBoard; }

signals:
    void previewBoardChanged();

private:
    void setPreviewBoard(const std::optional<QUuid>& board);

    std::optional<QUuid> m_previewBoard;
    std::optional<QUuid> m_pending;
    QTimer* m_task = nullptr;
};

// A miniature of a canvas beside its row: where its cards and groups lie, how many cards it
// holds and its latest titles. It only shows; the pointer and the keyboard go past it.
class SidebarHoverPreview final : public QWidget
{
    Q_OBJECT
public:
    explicit SidebarHoverPreview(QWidget* parent);

    void show(const QUuid& board, const SidebarCanvasPreview& snapshot, const QRect& rowInParent);
    const std::optional<QUuid>& board() const { return m_board; }
    const SidebarCanvasPreview& snapshot() const { return m_snapshot; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QUuid> m_board;
    SidebarCanvasPreview m_snapshot;
};

}  // namespace tivorel
