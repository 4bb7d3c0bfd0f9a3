#pragma once

#include <QWidget>

class QLabel;

namespace tivorel {

class MovedToBinLine;

// The row at the paper's bottom-leading corner: how many cards the canvas shows, then the
// line after cards were moved to Recently Deleted.
class TimelineCorner final : public QWidget
{
    Q_OBJECT
public:
    explicit TimelineCorner(QWidget* parent = nullptr);

    // The shown number of the whole ("12 cards", or "3 of 12" while fewer are shown); nothing
    // when the canvas holds no card.
    void setCounts(int shown, int whole);
    QString readout() const;
    static QString readoutText(int shown, int whole);

    MovedToBinLine* movedToBinLine() const { return m_line; }

private:
    QLabel* m_readout = nullptr;
    MovedToBinLine* m_line = nullptr;
};

}  // namespace tivorel
