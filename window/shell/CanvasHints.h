#pragma once

#include "window/shell/FloatingSurface.h"

#include <QStringList>

class QLabel;
class QVBoxLayout;

namespace tivorel {

class PieceAppearance;

// The two lines in the middle of a canvas without cards, saying how the first one gets there.
// They never take the pointer, so a double click reaches the canvas beneath. They fade in and
// out.
class EmptyCanvasHint final : public QWidget
{
    Q_OBJECT
public:
    explicit EmptyCanvasHint(QWidget* parent = nullptr);

    void setShown(bool shown);
    // Whether it is coming or there, not fading away.
    bool presented() const;
    void setReducesMotion(bool reduces);

private:
    PieceAppearance* m_appearance = nullptr;
};

// A capsule of lines under the top of the paper for what the person must know about the
// library (its folder gone or emptied); hidden while there is nothing to say. It never takes
// the pointer.
class CanvasNoticeCapsule final : public FloatingPanel
{
    Q_OBJECT
public:
    explicit CanvasNoticeCapsule(QWidget* parent = nullptr);

    void setLines(const QStringList& lines);
    QStringList lines() const { return m_lines; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    QVBoxLayout* m_column = nullptr;
    QList<QLabel*> m_labels;
    QStringList m_lines;
};

}  // namespace tivorel
