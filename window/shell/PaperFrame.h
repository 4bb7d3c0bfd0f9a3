#pragma once

#include <QWidget>

namespace tivorel {

// The ground around the paper: it fills the shell outside the rounded sheet and draws the
// sheet's edge, so the canvas looks as if it lay on paper inset from the columns. It never
// takes the pointer.
class PaperFrame final : public QWidget
{
    Q_OBJECT
public:
    explicit PaperFrame(QWidget* parent = nullptr);

    void setPaper(const QRectF& paper);
    QRectF paper() const { return m_paper; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF m_paper;
};

}  // namespace tivorel
