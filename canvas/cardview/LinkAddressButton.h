#pragma once

#include <QAbstractButton>

#include <functional>

class QTimer;

namespace tivorel {

// The address of a resting link card, shown as a link. One click and a double click mean
// different things (open the page, edit the address), so a single click is held back for the
// double-click interval and dropped when a second click comes.
class LinkAddressButton final : public QAbstractButton
{
public:
    explicit LinkAddressButton(QWidget* parent = nullptr);

    std::function<void()> onSingleClick;
    std::function<void()> onDoubleClick;

    // A single click waits to know it stayed single.
    bool hasPendingSingleClick() const;

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* m_pendingSingleClick = nullptr;
};

}  // namespace tivorel
