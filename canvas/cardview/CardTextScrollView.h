#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractScrollArea;
class QVariantAnimation;
class QTimer;
class QWidget;

namespace tivorel {

// How a card's text scrolls on the canvas. A card shows no scroll bar at rest: a thin indicator
// appears only while the person scrolls with the wheel or trackpad and fades a moment later, so
// that cards laid out or scrolled by the program (to reveal the caret, to restore a reading
// place) flash nothing. While more text lies below what shows, the bottom edge fades out into
// the card's ground.
class CardTextScrollView final : public QObject
{
public:
    // The height of the bottom fade; a text area no taller than twice this never fades.
    static constexpr int fadeHeight = 32;
    // How long the indicator stays after the last scroll by the person, in milliseconds.
    static constexpr int announceMilliseconds = 1500;
    static constexpr int indicatorWidth = 4;

    // `textBelow`: how far the text reaches below the visible part, in the viewport's points;
    // `ground`: the colour the text stands on, which the fade runs into.
    CardTextScrollView(QAbstractScrollArea* area, std::function<double()> textBelow, std::function<QColor()> ground);

    // The person scrolled: the indicator shows and stays while scrolling goes on.
    void scrollWheel();
    bool isAnnouncing() const { return m_announcing; }
    // The indicator is on screen (showing or fading out).
    bool indicatorShown() const;
    QWidget* indicator() const { return m_indicator; }

    // Shows or removes the fade after the text, its size or its scrolling changed.
    void updateBottomFade();
    bool fadeShown() const;
    QWidget* fade() const { return m_fade; }

    // Places the indicator and the fade over the area's viewport after it moved or resized.
    void tile();

private:
    void endAnnouncing();
    void placeIndicator();

    QAbstractScrollArea* m_area;
    std::function<double()> m_textBelow;
    std::function<QColor()> m_ground;
    QWidget* m_indicator = nullptr;
    QWidget* m_fade = nullptr;
    QTimer* m_announceEnd = nullptr;
    QPointer<QVariantAnimation> m_indicatorFade;
    bool m_announcing = false;
};

}  // namespace tivorel
