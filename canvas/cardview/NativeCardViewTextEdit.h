#pragma once

#include "canvas/cardview/logic/CompactLineMarkers.h"
#include "canvas/cardview/logic/CompactPictures.h"

#include <QImage>
#include <QList>
#include <QPlainTextEdit>
#include <QSizeF>
#include <QStringList>
#include <QTextFormat>

#include <optional>

class QMenu;
class QSyntaxHighlighter;

namespace tivorel {

class CardTextScrollView;
class CompactTextLayout;
class NativeCardView;

// The note's text editor while the card is edited in place. Return, Space, Backspace, Tab
// and paste go to the card's typing rules first; what they do not take is ordinary typing.
class NativeCardViewTextEdit final : public QPlainTextEdit
{
public:
    explicit NativeCardViewTextEdit(NativeCardView* card);

    // How the text scrolls: the indicator after the person scrolls and the fade at the bottom.
    CardTextScrollView* scrollView() const { return m_scroll; }
    // How far the text reaches below the visible part, in points; 0 or less when it all shows.
    double textBelowView() const;

    // The link address under a point of the viewport: on a character of a line that carries a
    // link, within 2 points above or below the line; none beside or under the text.
    std::optional<QString> linkAddress(QPointF viewportPoint) const;
    // The text's own short menu (cut, copy, paste), followed by the card's menu.
    QMenu* makeContextMenu();

    // Redraws the markers beside the lines after the lines' kinds changed.
    void refreshMarkers();
    // How each line is spaced and indented, as the resting face does it, by the lines' kinds.
    QList<QTextBlockFormat> lineShapes() const;
    // The markers as last drawn, for tests.
    const QList<CompactBlockMarker>& markersForTesting() const { return m_markers; }
    // Where a line's marker column starts, in the editor's coordinates: its left edge for the
    // line's depth, and the first row of the line; empty for a line not laid out.
    QRectF markerRect(const CompactBlockMarker& marker) const;
    // The check box of a to-do, in the editor's coordinates, and the line of the to-do whose
    // box (grown a little, for an easy hit) holds a point.
    QRectF todoBoxRect(const CompactBlockMarker& marker) const;
    std::optional<int> todoLineAt(QPointF point) const;

    // The pictures of the note's picture lines: each line's Markdown stays in the text, unseen,
    // on a line as tall as its picture, and the picture is drawn over it.
    struct Picture
    {
        int line = 0;
        QImage image;
        QSizeF size;  // as shown
    };
    // True when the lines' heights changed (and the lines were shaped anew).
    bool setPictures(QList<Picture> pictures);
    const QList<Picture>& pictures() const { return m_pictures; }
    // The hidden text of each picture line, in line order.
    QList<CompactPictures::LineRange> pictureLineRanges() const;
    // Where a picture is drawn, in the viewport's coordinates; empty for a line without one.
    QRectF pictureRect(int line) const;
    // The picture line whose whole hidden text is selected, shown as the picture picked.
    std::optional<int> selectedPictureLine() const;
    // The width pictures may take: the text's width inside the editor.
    double availablePictureWidth() const;
    // Dragging a picture within the note: the line it lands before, for a pointer at a height
    // in the viewport, and moving its line there.
    int pictureLanding(int moving, double y) const;
    void movePictureLine(int moving, int before);
    // Where the landing line is drawn while a picture is dragged; none otherwise.
    std::optional<int> shownLanding() const { return m_pictureDrag && m_pictureDrag->moving ? m_pictureDrag->landing : std::nullopt; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class CompactMarkerLayer;
    bool offerToCard(QKeyEvent* event);
    // Home and Shift+Home on an indented line stop after the indentation first; true when the
    // key was taken.
    bool moveToLineStart(const QKeyEvent* event);
    // Carries out an edit that touches a picture line the way the pictures want; true when it
    // was carried out here instead of as asked.
    bool redirectPictureEdit(const CompactPictures::Edit& asked);
    std::optional<CompactPictures::Edit> editAskedBy(const QKeyEvent* event) const;
    void keepCaretOutOfPictures();
    // Lays the lines out again when their shapes changed.
    void reshapeLines();
    void paintMarkers(QPainter& p);
    bool toggleTodoAt(QPointF point);
    NativeCardView* m_card;
    CardTextScrollView* m_scroll = nullptr;
    CompactTextLayout* m_layout = nullptr;
    QList<QTextBlockFormat> m_lineShapes;
    QWidget* m_markerLayer = nullptr;
    QList<CompactBlockMarker> m_markers;
    QList<Picture> m_pictures;
    QSyntaxHighlighter* m_pictureLines = nullptr;
    bool m_measuring = false;
    struct PictureDrag
    {
        int line = 0;
        QPoint pressed;
        bool moving = false;
        std::optional<int> landing;
    };
    std::optional<PictureDrag> m_pictureDrag;
};

}  // namespace tivorel
