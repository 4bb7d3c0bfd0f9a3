#pragma once

#include "store/records/StoreRecords.h"
#include "window/shell/FloatingSurface.h"

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QTimer;

namespace tivorel {

// The short message the store raises after many operations, floating over the canvas with at
// most one follow-up action and an Undo for each thing it can take back. It leaves 4.5 s
// after it appeared; a newer toast gets its own 4.5 s, the same toast changing its text keeps
// the time it has. Any button removes it at once.
class ToastCapsule final : public FloatingPanel
{
    Q_OBJECT
public:
    explicit ToastCapsule(QWidget* parent = nullptr);

    // Pressing a button: what it does, then onDismiss.
    std::function<void()> onOpenLater;
    std::function<void(const QUuid& card)> onRevealCard;
    std::function<void(const QUuid& echo)> onUndoEcho;
    std::function<void(const SwapBack& swap)> onUndoSwapBack;
    std::function<void(const QUuid& card)> onUndoAddedCard;
    // Takes the toast away at once (a button was pressed).
    std::function<void()> onDismiss;
    // The toast with this id has been on screen for its time; gone only if it is still the one.
    std::function<void(const QUuid& id)> onExpired;

    void setToast(const std::optional<Toast>& toast);
    const std::optional<Toast>& toast() const { return m_toast; }

    static constexpr int showsMs = 4500;

private:
    void press(Toast::Button button);
    void rebuildButtons();

    QLabel* m_message = nullptr;
    QHBoxLayout* m_row = nullptr;
    QList<QWidget*> m_buttons;
    QTimer* m_timer = nullptr;
    std::optional<Toast> m_toast;
};

}  // namespace tivorel
