#pragma once

#include <QPlainTextEdit>
#include <QStringList>

namespace tivorel {

class NativeCardView;

// The note's text editor while the card is edited in place. Return, Space, Backspace, Tab
// and paste go to the card's typing rules first; what they do not take is ordinary typing.
class NativeCardViewTextEdit final : public QPlainTextEdit
{
public:
    explicit NativeCardViewTextEdit(NativeCardView* card);

    // Redraws the markers beside the lines after the lines' kinds changed.
    void refreshMarkers();
    // The markers as last drawn, one per line, for tests.
    const QStringList& markersForTesting() const { return m_markers; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class CompactMarkerGutter;
    bool offerToCard(QKeyEvent* event);
    void paintMarkers(QPaintEvent* event);
    NativeCardView* m_card;
    QWidget* m_gutter = nullptr;
    QStringList m_markers;
};

}  // namespace tivorel
