#pragma once

#include "canvas/cardview/CardTextPageEditor.h"
#include "canvas/cardview/faces/TextCardFaceDocument.h"
#include "canvas/cardview/faces/CardPicture.h"
#include "canvas/cardview/faces/FileCardFace.h"
#include "canvas/cardview/faces/HTMLCardFace.h"
#include "canvas/cardview/logic/CardChrome.h"
#include "canvas/cardview/logic/CardExpansion.h"
#include "canvas/cardview/logic/CardFaceChoice.h"
#include "canvas/cardview/logic/CardLayout.h"
#include "canvas/cardview/logic/CompactNoteEditing.h"
#include "canvas/cardview/logic/OutsideEditTag.h"
#include "canvas/cardview/logic/WebCardContent.h"
#include "canvas/cardview/logic/ZoomableImageGeometry.h"
#include "canvas/cardview/NativeCardViewCallbacks.h"
#include "relations/TimeLabel.h"
#include "store/records/VelmCard.h"
#include "writing/views/WritingSelectionToolbarAction.h"

#include <QGraphicsObject>
#include <QEasingCurve>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <QSizeF>
#include <QVariantAnimation>

#include <functional>
#include <memory>
#include <optional>

class QGraphicsProxyWidget;
class QLineEdit;
class QMenu;
class QTimer;
class QPlainTextEdit;
class QStyleOptionGraphicsItem;
class QWheelEvent;

namespace tivorel {

class CardSelectionRing;
class CardTitleField;
class LinkAddressView;
class NativeCardViewTextEdit;

// The view of one card on the canvas. It draws its resting face itself (cached per device
// size), and holds a real widget only while the card is live: the in-place text editor of an
// active note, or a borrowed live page. It never writes to the store: everything the person
// does leaves through `callbacks`.
//
// The item's position is the card's place in document coordinates: the card's x and y plus
// `documentOrigin` on both axes.
class NativeCardView final : public QGraphicsObject
{
    Q_OBJECT

public:
    // The desktop asks for less motion: entrances only fade and pulses stay still. The
    // application sets it from the desktop's setting.
    static inline bool reducesMotion = false;
    // How small a card starts its entrance, before it grows to its own size.
    static constexpr double kEntranceScale = 0.97;
    static constexpr double cornerRadius = 12;
    static constexpr double markRow = 30;
    static constexpr double smallestTickableBox = 14;
    static constexpr double resizeTarget = 24;
    static constexpr double doubleClickSlop = 8;
    static constexpr double documentOrigin = 50000;
    static constexpr double portalFooterHeight = 44;

    enum class SyncMark { notSent, onPhone };
    enum class SearchStanding { silent, lit, dimmed };

    explicit NativeCardView(const VelmCard& card, QGraphicsItem* parent = nullptr);
    ~NativeCardView() override;

    NativeCardViewCallbacks callbacks;
    CardLiveContentProvider liveContent;
    // The canvas magnification; 1 until the canvas sets it. Divisions floor it at 0.1.
    std::function<double()> scaleProvider;
    // The device pixel ratio of the canvas's screen; 2 when unknown.
    std::function<double()> devicePixelRatioProvider;
    // Opens an address or a file with another application. Replaced by tests.
    static std::function<bool(const QUrl&)>& urlOpener();
    // Where the pointer is on the screen. Replaced by tests.
    static std::function<QPoint()>& pointerPosition();

    const VelmCard& card() const { return m_card; }
    QRectF frame() const;
    double scale() const;

    // Brings every part of the view in line with a new value of its card and chooses the face.
    void sync(const VelmCard& card, bool animated = false);
    CardFace face() const;
    CardFaceState faceState() const;
    CardLayoutInput layoutInput() const;
    CardLayout currentLayout() const;
    bool usesPhotoChrome() const;
    bool linkFillsCard() const;
    // The light or dark look changed: the cached face is drawn again in the new colours.
    void refreshAppearance();

    // Chrome state.
    bool isActive() const { return m_isActive; }
    void setActive(bool active);
    bool isExpanded() const { return m_isExpanded; }
    // At once: for a card moved or resized by hand, and for the steps between neighbours.
    void setExpanded(bool expanded);
    // What a person asks for: the card grows to fill the visible canvas, or shrinks back to
    // its place, gliding between the two unless the desktop asks for less motion.
    void toggleExpanded();
    bool isGliding() const { return m_frameGlide != nullptr; }
    bool isMultiSelected() const { return m_isMultiSelected; }
    void setMultiSelected(bool selected);
    bool isLeaving() const { return m_isLeaving; }
    void setLeaving(bool leaving) { m_isLeaving = leaving; }
    SearchStanding searchStanding() const { return m_searchStanding; }
    void setSearchStanding(SearchStanding standing);
    std::optional<SyncMark> syncMark() const { return m_syncMark; }
    void setSyncMark(std::optional<SyncMark> mark);
    bool showsCoverColor() const;
    QColor coverColor() const;
    void fillOrRestore();
    // What a double click on the card does, by its kind: a canvas card leads into its canvas;
    // any other card is activated and raised, then opens large, in a window, as its page, or
    // fills the canvas; a file the canvas cannot show goes to the system's application.
    void openOnDoubleClick();
    // The card fills the canvas: expanded, or showing its writing page inside the card.
    bool fillsCanvas() const { return m_isExpanded || textPageIsInCard(); }
    // An expanded card covers the visible canvas but for a margin of this many screen points.
    static constexpr double expandedMargin = CardExpansion::marginOnScreen;
    // Every viewport report: an expanded card follows the visible canvas (document points).
    void updateExpandedFrame(const QRectF& viewport, double magnification);
    // A pinch while the card fills the canvas: the open page reads larger or smaller (the
    // card's reading zoom); anything else the card shows keeps its size.
    void magnifyFilledContents(double delta);
    // Gives the open page the card's current reading zoom.
    void refreshReadingZoom();

    // Hover chrome: the circle marks (and the photo chrome of pictures) show only once the
    // pointer has rested on the card, so a pointer crossing a crowded canvas flashes nothing.
    bool pointerHasSettled() const { return m_pointerHasSettled; }
    bool isPointerInside() const { return m_isPointerInside; }
    std::optional<bool> hoverChromeShowing() const { return m_hoverChromeShowing; }
    double hoverChromeAlpha() const { return m_hoverChromeAlpha; }
    void pointerEntered();
    void pointerLeft();
    // The cursor the card offers at a point: the open hand over its grip and the crosshair over
    // a resize corner, only while its hover chrome shows; none elsewhere.
    std::optional<Qt::CursorShape> handleCursorAt(QPointF pointInCard) const;
    void updateHoverChrome();
    CircleMarks circleMarks() const;
    // Whether the card offers a colour of its own: cards that show their cover colour, never
    // pictures or cards that fill the canvas.
    bool offersColor() const;

    // The row of colour dots next to the colour mark.
    bool isPaletteShown() const { return m_paletteShown; }
    bool isPaletteInTree() const { return m_paletteInTree; }
    double paletteAlpha() const { return m_paletteAlpha; }
    void setPaletteShown(bool shown);
    QRectF paletteRect() const;
    // Slot 0 is "no colour", slot n the card colour with index n.
    QRectF paletteDotRect(int slot) const;
    static QSizeF paletteSize();
    static QEasingCurve chromeCurve();

    // Far-zoom glance.
    bool isGlancing() const { return m_isGlancing; }
    bool mayGlance() const;
    void updateGlance(double scale);
    QString glanceTitle() const { return m_glanceTitle; }

    // Header title and its slot.
    void updateCardHeaderTitle();
    QString headerTitle() const { return m_headerTitle; }
    bool headerTitleShown() const { return m_headerTitleShown; }
    bool bodySaysTheName() const { return m_bodySaysTheName; }
    // The other text of the header's slot: who put the card here, or why it is a copy. It
    // shows where the title is not wanted and nothing else speaks for the card; pressing it
    // on a copy or a clashing card opens what clashed.
    QString provenanceNote() const { return m_provenanceNote; }
    bool provenanceShown() const { return m_provenanceShown; }
    QString agentSourceHint() const { return m_agentSourceHint; }
    void provenancePressed();
    QRectF provenanceLabelRect() const;  // empty while it does not show
    // The line over a note's resting words that names a copy or the agent that put it here.
    QRectF textFaceSourceRect() const;
    QString textFaceSourceNote() const;
    // Whether the in-place text holds words, or input still being composed.
    bool somethingIsBeingTyped() const;
    // Renaming in place: a field over the header's name, filled with the card's name and all
    // selected. Return or leaving the field renames the card (only to a real new name),
    // Escape keeps the old one.
    bool isRenaming() const { return m_isRenaming; }
    void beginRenaming();
    void commitRename(const QString& typed);
    void cancelRenaming();
    CardTitleField* titleField() const;
    QString statusLine() const { return m_statusLine; }
    QString statusToolTip() const { return m_statusToolTip; }

    // Moving and resizing. Delta is the pointer's travel since the drag began, in screen
    // points. A duplicating drag (Alt, or Ctrl since many window managers take Alt-drag)
    // leaves the card in place and reports where the copy goes.
    void move(QSizeF delta, bool ended, std::optional<QPointF> pointerGlobal = std::nullopt,
              bool duplicates = false);
    void resize(CardResizeCorner corner, QSizeF delta, bool ended);
    bool isMoving() const { return m_moveBase.has_value(); }
    bool isResizing() const { return m_resizeBase.has_value(); }
    std::optional<QRectF> moveBase() const { return m_moveBase; }
    // Before a move or resize by hand: closes the page in the card and stops filling the canvas.
    void collapseExpandedForManualTransform();

    // In-place editing of a note.
    void beginEditingInPlace();
    void endEditingInPlace();
    bool isEditingInPlace() const { return m_inPlaceProxy != nullptr; }
    QPlainTextEdit* inPlaceEditor() const;
    // A wheel step over the note typed into (point in card coordinates): its text scrolls, when
    // it is longer than its card; true when the text took the step.
    bool wheelInPlaceText(QPointF pointInCard, const QWheelEvent& event);
    // Reads and sizes the pictures of the note's picture lines and hands them to the in-place
    // editor; true when the lines' heights changed. Only pictures inside the library (or the
    // app's own picture folder) are read.
    bool measureCompactPictures();
    CompactNoteEditing& compactNote() { return m_compact; }
    // The selection toolbar's actions on the in-place text: Markdown emphasis and links are
    // written around the selection; ask and research hand the selected words on.
    void applySelectionAction(const WritingSelectionToolbarAction& action);
    // Publishes the note's current body: updates the card copy and reports it.
    void publishCompactBody();
    // Brings the editor in line with what a typing rule changed, as one undoable step, and
    // publishes the body.
    void applyCompactEdit();
    // Ticks or unticks the to-do on a line of the note edited in place, as one undo step.
    void toggleCompactTodo(int line);
    void restoreCompactSnapshot(const CompactNoteEditing::Snapshot& snapshot);
    // Own-echo detection: a body coming back from the store equal to the last body this view
    // published is its own edit returning; any other body (an undo, an outside edit) is shown.
    void rememberPublished(const QString& body) { m_lastPublishedBody = body; }
    bool isOwnEcho(const QString& body) const { return m_lastPublishedBody && *m_lastPublishedBody == body; }
    // Reading place of the note while its text is shown in place: the caret when it is in
    // sight, else the first character the reader sees. None for an empty or hidden note.
    std::optional<ReadingPlace> compactReadingPlace() const;
    QList<ReadingPlaceResolver::Block> compactReadingBlocks() const;
    std::pair<std::optional<QUuid>, int> compactBlockPlace(int characterIndex) const;
    // Scrolls the in-place text so the place's character stands where it stood.
    void scrollNote(const ReadingPlace& place);
    // Makes a place the one the note opens at next (now, when its text is showing).
    void openCompactNote(const ReadingPlace& place);
    std::optional<ReadingPlace> pendingReadingPlace() const { return m_pendingReadingPlace; }
    // Reports the current place, for a flush before quitting.
    void reportReadingPlace();
    // The row on the drawn face that tells of a phone sync clash; empty without one.
    QRectF clashRowRect() const;
    // A click on a to-do box of the drawn face; true when the click was used.
    bool tickBox(QPointF pointInCard, int clickCount = 1);
    // The to-do boxes the face draws, in card coordinates, in the note's order: only those of
    // lines that show, and none while a tidied text stands in for the note.
    QList<QRectF> todoBoxRects() const;
    // The foot line of a note's face with its tags and date; empty on a small face.
    QRectF textFaceFootRect() const;
    // The words of the recognised time behind the time label the face drew, for a point within
    // 3 points around the label; none elsewhere, and none once a draw left the label out.
    std::optional<QString> timeLabelSource(QPointF pointInCard) const;
    // The same, when a click there opens the time menu: on a resting note face whose label is
    // big enough on screen to aim at.
    std::optional<QString> timeLabelUnder(QPointF pointInCard) const;
    // The note's cover picture on the drawn face (card coordinates); none without a picture,
    // on a to-do card, or when the card is too small for it.
    std::optional<QRectF> coverPictureRect() const;
    const QImage& shownCoverPicture() const { return m_coverPicture.picture(); }
    // What the last drawn foot showed.
    struct FootRecord
    {
        int chips = 0;
        QString right;  // the count of rows left out, or the date; empty when none was drawn
        bool operator==(const FootRecord&) const = default;
    };
    std::optional<FootRecord> lastFootForTesting() const { return m_lastFoot; }
    std::optional<TimeLabel> lastTimeLabelForTesting() const { return m_lastTimeLabel; }
    std::optional<QRectF> timeLabelRectForTesting() const { return m_timeLabelRect; }
    // The add row of a to-do card's drawn face: shown on an empty list, under a resting
    // pointer and while adding; empty when the face has no room for it.
    QRectF addRowRect() const;
    bool isAddingRow() const { return m_isAddingRow; }
    QLineEdit* addRowField() const;
    void beginAddingRow();
    void placeAddRowField();
    // Return in the field: adds the item and keeps the field open for the next one.
    void commitAddedRow();
    void endAddingRow(bool keeping);

    // The writing page of a text card: in the given working window, or inside the card when
    // there is none. The page's edits are written into the card as they are published;
    // closing commits the whole session as one step and keeps the reading place.
    void openTextPageEditor(QWidget* window = nullptr);
    void closeTextPageEditor(bool restoreFrame);
    CardTextPageEditor* textPageEditor() const { return m_textPageEditor.get(); }
    bool textPageIsInCard() const { return m_textPageEditor && !m_pageWindow; }
    // Asks an open page to publish what is typed, before the store writes its files.
    void publishTextPage();
    // An editor made ahead of opening; the next opening takes it when it fits the card.
    void setWarmEditor(WarmTextPageEditor warm) { m_warmEditor = std::move(warm); }
    std::unique_ptr<CardTextPageEditor> takeWarmEditor();
    // Blocks dragged out of the page onto the visible canvas become a card centred there.
    void exportBlocksToCanvas(const QList<QUuid>& blockIDs, QPoint screenPoint, bool independent);
    // Makes the page editor; a plain Markdown page until a block editor takes over.
    static std::function<std::unique_ptr<CardTextPageEditor>()>& textPageEditorMaker();
    bool isWorking() const { return m_isWorking; }
    void setWorking(bool working) { m_isWorking = working; }

    // The time menu of a date or clock time the note names (or of the time set by hand):
    // shows the day it stands for and lets the person pick another day or say it is no time.
    // Answers through `callbacks.onCorrectTime`.
    QMenu* makeTimeMenu(const QString& phrase);
    void showTimeMenu(const QString& phrase, QPointF pointInCard);

    // Links and files.
    // A link in the note typed into the card, clicked: it opens as a card beside this one,
    // on its right at the height of its top.
    void followTextLink(const QString& address, bool ctrlHeld);
    std::optional<QString> navigateLink(const QString& address);
    void openCurrentLinkInPreview();
    void startLivePreview();
    void toggleWebPreview();
    void pausePreview();
    bool openResource();
    // The history menu of a link card's address bar, built fresh each time.
    QMenu* makeLinkHistoryMenu();
    void showLinkHistoryMenu(QPoint screenPos);
    QRectF linkHistoryButtonRect() const;
    // Saves the live page when it is a PDF document; false when there is nothing to save.
    bool savePagePDF();
    // The largest page PDF fetched; a larger one fails like any other failed download.
    static constexpr qint64 pagePDFByteLimit = 64 * 1024 * 1024;
    QWidget* liveWidget() const { return m_webView; }
    // What an HTML card's still face shows.
    const HTMLCardFace& htmlFace() const { return m_htmlFace; }
    // Shows the HTML card's file on its face; asks for the page's picture once the view can.
    void showHTMLFace();
    // The live content's place on the scene: where the host lays a borrowed widget.
    QRectF liveContentSceneRect() const;
    // Opens or closes an HTML card's live page (only while the card fills the canvas).
    void showLiveHTMLPage(bool shown);
    // What a link card's live page reports, through the session that holds it.
    // The picture of the page taken as it pauses, shown under a shade until it is live again.
    void webPageDidCapture(const QImage& picture);
    const QImage& pausedPicture() const { return m_pausedPicture; }
    void webPageDidPause(QWidget* page);
    void webPageDidNavigate(const QString& url, const std::optional<QString>& title);
    void webPageDidReadText(const QString& url, const QString& text);
    void webPageDidRequestNewCard(const QString& url);
    // The person asked for a link of the page on a new card: it lands where they asked.
    void webPageAskedForLinkCard(const QString& url, const QString& text, QPoint screenPoint);
    // The page's selected text let go at a point of the screen: a text card whose top left
    // corner is a little above and left of that point when it lies on the visible canvas;
    // elsewhere nothing.
    void dropWebSelection(const QString& text, const QString& address, const QString& title, QPoint screenPoint);
    // The pictures picked from the page, for the canvas beside this card.
    void keepHarvestedImages(const QList<HarvestedImageData>& images, const QString& pageURL,
                             const std::optional<QString>& pageTitle);
    void webPageDidChangeZoom(double zoom);
    void webPageDidChangeLoading(double progress, bool isLoading, bool canGoBack, bool canGoForward);
    // The address bar: the address as a link over a resting card, and back, forward, reload,
    // the address field and the picture harvest while the page is live; none where the card
    // shows no bar (its page fills it, or the canvas is too far out to read it).
    LinkAddressView* addressView() const;
    // The live page's main frame is a PDF document (or no longer is).
    void webPageDidReceiveResponse(bool isPDF);
    // Ctrl+L: the caret goes to the address field of the live page; false when there is none.
    bool beginEditingAddress();
    // What the live page's menu keeps, placed beside this card.
    void keepWebPage(const QString& address, const QString& title, const QString& text);
    void keepWebSelection(const QString& text, const QString& address, const QString& title);
    bool keepWebImage(const QByteArray& bytes);
    void webImageNotKept(const QString& message);
    std::optional<QString> pageSite() const;
    // Keeps a picture of the note beside its Markdown file, in ".attachments"; answers the
    // path relative to the note's folder (or the bare name in the fallback folder).
    std::optional<QString> keepTextImage(const QByteArray& bytes, const QString& name);

    // Faces.
    // The miniature of a canvas card's canvas, asked again on every sync.
    void refreshPortal();
    const std::optional<CanvasPortalSnapshot>& portalSnapshot() const { return m_portalSnapshot; }
    std::optional<LinkPreview> linkPreview() const;
    WebCardContent webCardContent() const;
    // The start page's suggested sites and where each one is drawn.
    QList<QPair<QRectF, QString>> startPageSuggestions() const;
    // The start page's address field: where it lies, and the field itself while the start
    // page shows (none before the card first showed it).
    QRectF startFieldRect() const;
    QLineEdit* startField() const;
    // Shows or hides the field with the start page; each appearance asks for the focus.
    void placeStartField();
    // Return in the field: the typed address or search opens in the card.
    void submitStartField();
    // The picture an image card holds: decoded at the size it was last drawn, none until it
    // arrives or while the card is off the canvas.
    const QImage& shownPicture() const { return m_picture.picture(); }
    // A picture card that is active or expanded is a viewer: Ctrl with the wheel zooms its
    // picture around the pointer, and once zoomed the wheel and a drag pan it.
    bool isPictureViewer() const;
    ZoomableImageGeometry pictureGeometry() const;
    double imageScale() const { return m_imageScale; }
    QPointF imageOffset() const { return m_imageOffset; }
    // A wheel step over the card (point in card coordinates); true when the picture took it,
    // which a viewer always does, so the canvas does not scroll under a picture being looked at.
    bool wheelPicture(QPointF point, QPointF delta, bool zoom);
    const QImage& shownWebPicture() const { return m_webPicture.picture(); }
    QString failureTitle() const;
    QString failureMessage() const;
    void setDocumentWords(const std::optional<QString>& words);
    std::optional<QString> documentWords() const;

    // Entrance: fades and lifts a new card into place.
    void playEntrance(double delay);
    // Lights a glow ring around a card that arrived, after the delay in seconds.
    void playArrivalGlow(double delay);
    bool isGlowing() const { return m_glow > 0 || (m_glowAnimation != nullptr); }

    // Marks the store-to-canvas pass sets; each returns at once when nothing changed.
    bool isFreshFromAI() const { return m_isFreshFromAI; }
    void setFreshFromAI(bool fresh);
    bool isPulsingFresh() const { return m_freshPulse != nullptr; }
    std::optional<QString> outsideEditText() const
    {
        return m_outsideEdit ? std::optional(m_outsideEdit->text) : std::nullopt;
    }
    std::optional<OutsideEditTag> outsideEdit() const { return m_outsideEdit; }
    void setOutsideEdit(const std::optional<OutsideEditTag>& tag);
    QRectF outsideEditTagRect() const;
    // The theme's picture of the app named on the tag; null when none is named or the theme has none.
    QIcon outsideEditIcon() const;
    // The card was left open at the last quit; its dot resumes it.
    bool isLeftOpen() const { return m_isLeftOpen; }
    void setLeftOpen(bool leftOpen);
    QRectF leftOpenDotRect() const;
    // The back-to-source button of a card that follows another card.
    QRectF sourceButtonRect() const;
    QString sourceButtonTitle() const;
    QString sourceButtonToolTip() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    // The borrowed live widget appeared or went away; the host places or removes it.
    void liveWidgetChanged();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    void glideFrom(const QRectF& from);
    void stopGliding();
    friend class NativeCardViewTextEdit;

    void setFrame(const QRectF& frame);
    void applyFrameFromCard(bool animated);
    void updateHeaderSlot();
    void refreshStatusLine();
    void invalidateFace();
    // Shows the accent ring while the card is selected or active and drawn with its face.
    void refreshSelectionRing();
    void colourAddRowField();
    void endRenaming();
    void placeTitleField();
    void endDrag();
    void placeInPlaceEditor();
    void onInPlaceTextChanged();
    void restoreReadingPlaceOnOpening();

    // The text face: where its words go (card coordinates), the note laid out for it once
    // per text and width, and the boxes it draws.
    QRectF textFaceArea() const;
    void paintTextFaceFoot(QPainter& p, const QRectF& foot, int hiddenRows, const QColor& tertiary) const;
    static constexpr double kSmallestFaceWithFoot = 120;
    bool textFaceShowsOwnText() const;
    std::shared_ptr<const TextCardFaceDocument> textFaceDocument() const;
    QList<TextCardFaceDocument::Box> drawnTodoBoxes() const;
    // The to-do rows of a to-do card that do not fit its face, the words' area given.
    int hiddenTodoRows(const QRectF& area) const;
    // The note's recognised times, read again when its words change, and the label of the
    // next one.
    const QList<TimeRecognizer::RecognizedTime>& faceTimes() const;
    std::optional<TimeLabel> faceTimeLabel() const;
    std::optional<QString> coverPicturePath() const;
    // Where the words go on the face without a cover picture.
    QRectF textFaceAreaWithoutCover() const;
    QRectF textFaceWordsArea() const;
    // The author an outside agent named in the card's header, when the store can read it.
    std::optional<QString> agentAuthor() const;
    void paintCoverPicture(QPainter& p, const QRectF& rect) const;

    // Asks for the pictures the face about to be painted shows, at the painter's size.
    void preparePictures(const QPainter& painter);

    // Painting, one function per face.
    void paintCard(QPainter& p) const;
    void paintGlance(QPainter& p) const;
    void paintProvenance(QPainter& p, const CardLayout& layout) const;
    void paintHeader(QPainter& p, const CardLayout& layout) const;
    void paintTextFace(QPainter& p, const CardLayout& layout) const;
    void paintAddRow(QPainter& p, const QRectF& row, const QColor& ground) const;
    void paintCompactText(QPainter& p, const CardLayout& layout) const;
    void paintWebFace(QPainter& p, const CardLayout& layout) const;
    void paintStartPage(QPainter& p, const CardLayout& layout) const;
    void paintAddressBar(QPainter& p, const CardLayout& layout) const;
    void paintImage(QPainter& p) const;
    void paintFileFace(QPainter& p, const CardLayout& layout, bool html) const;
    void showLivePdf(bool active);
    // An active link card shows its live page; once it is no longer active the page is paused.
    void showLiveWebPage(bool active);
    // Makes, places and feeds the address bar while the page is live, and takes it away after.
    void placeAddressView();
    void paintFailure(QPainter& p) const;
    void paintPortal(QPainter& p) const;
    void paintPortalMap(QPainter& p, const QRectF& area) const;
    void paintLinkPreview(QPainter& p, const CardLayout& layout) const;
    void paintBottomRow(QPainter& p, const CardLayout& layout) const;
    void paintCircleMarks(QPainter& p) const;
    void paintResizeMark(QPainter& p, const CardLayout& layout) const;
    void paintMarks(QPainter& p) const;
    void paintPalette(QPainter& p) const;
    void paintPaletteQuarters(QPainter& p, const QRectF& disc) const;
    bool pressChromeMark(QPointF point, QPoint screenPos = {});
    // A release on the start page acts on the suggestion under it, if any.
    void releaseOnStartPage(QPointF point);
    void focusStartField();
    bool pressCircleMark(QPointF point, QPoint screenPos);
    bool pressPalette(QPointF point);
    bool hasPointerWindow() const;
    std::optional<QPoint> screenPointOf(QPointF pointInCard) const;
    bool pointerStillInside() const;
    bool hoverChromeWanted() const;
    void offerHandleCursor();
    void waitForThePointerToSettle();
    void watchThePointer();

    VelmCard m_card;
    QSizeF m_size;

    bool m_isActive = false;
    bool m_isExpanded = false;
    std::optional<QRectF> m_frameBeforeExpanded;
    QPointer<QVariantAnimation> m_frameGlide;
    bool m_isMultiSelected = false;
    CardSelectionRing* m_selectionRing = nullptr;  // made the first time the card is picked
    bool m_isLeaving = false;
    bool m_isGlancing = false;
    bool m_isRenaming = false;
    QGraphicsProxyWidget* m_titleProxy = nullptr;
    QPointer<CardTitleField> m_titleField;
    bool m_isPointerInside = false;
    bool m_pointerHasSettled = false;
    std::optional<QPointF> m_lastHoverPos;
    QTimer* m_hoverIntent = nullptr;
    QTimer* m_pointerWatch = nullptr;
    std::optional<bool> m_hoverChromeShowing;
    double m_hoverChromeAlpha = 0;
    QPointer<QVariantAnimation> m_hoverFade;
    bool m_paletteShown = false;
    bool m_paletteInTree = false;
    double m_paletteAlpha = 0;
    QPointer<QVariantAnimation> m_paletteFade;
    bool m_isCapturingInline = false;
    bool m_frozenPreviewVisible = false;
    bool m_holdsFaceOverPage = false;
    SearchStanding m_searchStanding = SearchStanding::silent;
    std::optional<SyncMark> m_syncMark;

    QString m_headerTitle;
    bool m_headerTitleShown = false;
    bool m_bodySaysTheName = false;
    QString m_provenanceNote;
    QString m_agentSourceHint;
    bool m_provenanceShown = false;
    QString m_glanceTitle;
    QString m_statusLine;
    QString m_statusToolTip;
    bool m_statusNeedsInput = false;
    bool m_isFreshFromAI = false;
    double m_freshAlpha = 0;
    QPointer<QVariantAnimation> m_freshPulse;
    double m_glow = 0;
    QPointer<QVariantAnimation> m_glowAnimation;
    std::optional<OutsideEditTag> m_outsideEdit;
    bool m_isLeftOpen = false;
    QString m_dateText;
    std::optional<QString> m_documentWords;
    FileCardFace m_fileFace;  // a PDF card's first page
    HTMLCardFace m_htmlFace;  // an HTML card's title and still picture
    std::optional<CanvasPortalSnapshot> m_portalSnapshot;
    std::optional<LinkStartData> m_startData;
    QGraphicsProxyWidget* m_startFieldProxy = nullptr;
    QPointer<QLineEdit> m_startField;

    // Drags.
    std::optional<QRectF> m_moveBase;
    bool m_moveDuplicates = false;
    QList<QPair<QPointer<NativeCardView>, QRectF>> m_dragCompanions;
    std::optional<CardDropRow> m_dropRowUnderPointer;
    std::optional<QRectF> m_resizeBase;
    enum class PressTarget { none, grip, overlay, resize, pan, startPage };
    PressTarget m_pressTarget = PressTarget::none;
    CardResizeCorner m_pressCorner = CardResizeCorner::bottomRight;
    QPointF m_pressScreenPos;
    bool m_pressDuplicates = false;
    bool m_pressToggles = false;
    bool m_dragged = false;
    // The zoom and pan of a picture card's picture while it is a viewer.
    double m_imageScale = 1;
    QPointF m_imageOffset;
    QPointF m_panPrevious;
    void applyPictureGeometry(const ZoomableImageGeometry& geometry);
    void resetPictureZoomUnlessViewer();

    // In-place editing.
    CompactNoteEditing m_compact;
    mutable std::shared_ptr<const TextCardFaceDocument> m_textFaceDocument;
    QGraphicsProxyWidget* m_inPlaceProxy = nullptr;
    NativeCardViewTextEdit* m_inPlaceEditor = nullptr;
    std::optional<QString> m_textEditingStartBody;
    std::optional<QString> m_lastPublishedBody;
    bool m_hasRestoredReadingPlace = false;
    std::optional<ReadingPlace> m_pendingReadingPlace;
    bool m_suppressTextChange = false;
    bool m_isAddingRow = false;
    QGraphicsProxyWidget* m_addRowProxy = nullptr;
    QPointer<QLineEdit> m_addRowField;

    // The writing page.
    std::unique_ptr<CardTextPageEditor> m_textPageEditor;
    QGraphicsProxyWidget* m_textPageProxy = nullptr;
    QPointer<QWidget> m_pageWindow;
    std::optional<QString> m_textPageEditingStartBody;
    std::optional<WarmTextPageEditor> m_warmEditor;
    bool m_isWorking = false;

    // Live content and pictures.
    QPointer<QWidget> m_webView;
    QGraphicsProxyWidget* m_addressProxy = nullptr;
    QPointer<LinkAddressView> m_addressView;
    struct PageLoading
    {
        double progress = 0;
        bool isLoading = false;
        bool canGoBack = false;
        bool canGoForward = false;
    };
    PageLoading m_pageLoading;
    bool m_pageIsPDF = false;
    // The picture of an image card, and the frozen picture of a paused page.
    CardPicture m_picture;
    CardPicture m_frozenPreview;
    QImage m_pausedPicture;
    bool showsFrozenPicture() const;
    // The drawn face of a link card: its page's picture and its site's icon.
    CardPicture m_webPicture;
    std::optional<QString> m_webIconPath;
    QImage m_webIcon;
    // A note's cover picture, looked up again only when its words or its file change.
    CardPicture m_coverPicture;
    struct CoverLookup
    {
        QString text;
        std::optional<QString> filePath;
        std::optional<QString> picture;
    };
    mutable std::optional<CoverLookup> m_coverLookup;
    mutable bool m_picturesBeside = false;
    mutable QSizeF m_picturesBesideSize;
    // The recognised times of the face, for the words they were read from.
    struct FaceTimes
    {
        QString text;
        Timestamp createdAt = 0;
        QList<TimeRecognizer::RecognizedTime> times;
    };
    mutable std::optional<FaceTimes> m_faceTimes;
    // What the last drawn foot showed: the time label and its place, and the rest.
    mutable std::optional<QRectF> m_timeLabelRect;
    mutable std::optional<TimeLabel> m_lastTimeLabel;
    mutable std::optional<FootRecord> m_lastFoot;
};

}  // namespace tivorel
