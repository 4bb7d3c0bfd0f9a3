#include "canvas/cardview/NativeCardView.h"

#include "canvas/cardview/faces/CardTitleField.h"

#include "app/Localization.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "canvas/cardview/logic/CardExpansion.h"
#include "canvas/cardview/logic/CardFaceChoice.h"
#include "canvas/cardview/logic/CardHeaderTitleSupport.h"
#include "canvas/cardview/logic/CardProvenance.h"
#include "canvas/cardview/NativeCardViewTextEdit.h"
#include "canvas/decorations/CardSelectionRing.h"
#include "relations/TimeLabel.h"
#include "store/files/DocumentTextExtractor.h"
#include "writing/document/WritingDocument.h"

#include <QFileInfo>
#include <QGraphicsProxyWidget>
#include <QGraphicsSceneMouseEvent>
#include <QLocale>
#include <QPropertyAnimation>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tivorel {

NativeCardView::NativeCardView(const VelmCard& card, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_card(card)
{
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    // The resting face is drawn once per device size and reused while the canvas pans.
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    setFrame(QRectF(card.x + documentOrigin, card.y + documentOrigin, card.width, card.height));
    sync(card, false);
    updateHoverChrome();
}

NativeCardView::~NativeCardView()
{
    // A name being typed is not reported by a card that is going away.
    if (m_titleField) {
        m_titleField->onCommit = nullptr;
        m_titleField->onCancel = nullptr;
    }
    // A live PDF view leaves with its reading position saved; the card is not told, it is going.
    if (isPDFCard(m_card) && m_webView) {
        m_webView = nullptr;
        if (liveContent.pausePdf)
            liveContent.pausePdf(m_card.id);
        return;
    }
    if (m_webView && liveContent.closeWebPage)
        liveContent.closeWebPage(m_card.id);
}

std::function<bool(const QUrl&)>& NativeCardView::urlOpener()
{
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

QRectF NativeCardView::frame() const
{
    return QRectF(pos(), m_size);
}

void NativeCardView::setFrame(const QRectF& frame)
{
    if (frame.size() != m_size) {
        prepareGeometryChange();
        m_size = frame.size();
        invalidateFace();
        refreshSelectionRing();
    }
    setPos(frame.topLeft());
    placeInPlaceEditor();
    placeTitleField();
    placeStartField();
    placeAddressView();
    if (m_textPageProxy)
        m_textPageProxy->setGeometry(currentLayout().pageEditor);
}

double NativeCardView::scale() const
{
    const double s = scaleProvider ? scaleProvider() : 1.0;
    return std::max(s, 0.1);
}

QRectF NativeCardView::boundingRect() const
{
    // The selection ring reaches outside the card by its outline.
    // So does the arrival glow.
    const double ring = std::max(selectionOutline(scale()), 3.0);
    return QRectF(QPointF(0, 0), m_size).adjusted(-ring, -ring, ring, ring);
}

void NativeCardView::invalidateFace()
{
    update();
}

void NativeCardView::refreshAppearance()
{
    colourAddRowField();
    invalidateFace();
}

CardFaceState NativeCardView::faceState() const
{
    CardFaceState s;
    s.isCapturingInline = m_isCapturingInline || isEditingInPlace();
    s.isExpanded = m_isExpanded;
    s.hasLiveWebView = m_webView != nullptr;
    s.holdsFaceOverPage = m_holdsFaceOverPage;
    s.frozenPreviewVisible = m_frozenPreviewVisible;
    s.hasPausedPicture = !m_pausedPicture.isNull();
    // Only a link card's face turns on its preview: a note's body is no address worth looking up,
    // and turning a long one into an address costs more than drawing the note.
    s.hasLinkPreview = m_card.kind == CardKind::link
        && (linkPreview().has_value()
            || (callbacks.linkPreviewTitle && callbacks.linkPreviewTitle(currentAddress(m_card)).has_value()));
    s.hasDocumentWords = documentWords().has_value();
    s.hasLivePdfView = isPDFCard(m_card) && m_webView != nullptr;
    s.pageEditorInCard = textPageIsInCard();
    return s;
}

CardFace NativeCardView::face() const
{
    return chooseCardFace(m_card, faceState());
}

bool NativeCardView::linkFillsCard() const
{
    if (m_card.kind != CardKind::link || m_isExpanded || showsStaticWebFace(m_card, faceState()) ||
        m_card.body.trimmed().isEmpty())
        return false;
    if (m_card.pageContent && !(m_card.pageRuntime && *m_card.pageRuntime != PageRuntime::closed))
        return false;
    return m_webView != nullptr || m_frozenPreviewVisible;
}

bool NativeCardView::usesPhotoChrome() const
{
    return m_card.kind == CardKind::image || (m_card.kind == CardKind::link && linkFillsCard());
}

CardLayoutInput NativeCardView::layoutInput() const
{
    const CardFaceState s = faceState();
    CardLayoutInput in;
    in.kind = m_card.kind;
    in.width = m_size.width();
    in.height = m_size.height();
    in.scale = scaleProvider ? scaleProvider() : 1.0;
    in.hasAddress = m_card.kind == CardKind::link && !m_card.body.trimmed().isEmpty();
    in.linkFillsCard = linkFillsCard();
    in.showsStaticWebFace = showsStaticWebFace(m_card, s);
    in.showsStaticTextFace = showsStaticTextFace(m_card, s);
    in.labelsHidden = !m_headerTitleShown && !m_provenanceShown;
    in.isRenaming = m_isRenaming;
    in.hasLiveWebView = m_webView != nullptr;
    in.frozenPreviewVisible = m_frozenPreviewVisible;
    in.previewIsOpen = m_card.previewIsOpen.value_or(false);
    in.agentPending = m_card.agentPending.value_or(false);
    in.hasPortal = m_card.canvasPortalID.has_value();
    in.isCapturingInline = s.isCapturingInline;
    in.isExpanded = m_isExpanded;
    in.hasPageContent = m_card.pageContent.has_value();
    in.pageEditorInCard = s.pageEditorInCard;
    return in;
}

CardLayout NativeCardView::currentLayout() const
{
    return layoutCard(layoutInput());
}

std::optional<QString> NativeCardView::documentWords() const
{
    if (m_card.kind != CardKind::file || !m_card.filePath || isPDFCard(m_card) || isHTMLPage(m_card))
        return std::nullopt;
    if (m_documentWords && !m_documentWords->isEmpty())
        return m_documentWords;
    if (callbacks.documentTextProvider) {
        if (std::optional<QString> words = callbacks.documentTextProvider(m_card.id); words && !words->isEmpty())
            return words;
    }
    return std::nullopt;
}

void NativeCardView::setDocumentWords(const std::optional<QString>& words)
{
    m_documentWords = words;
    updateCardHeaderTitle();
    invalidateFace();
}

void NativeCardView::sync(const VelmCard& card, bool animated)
{
    const QString oldBody = m_card.body;
    m_card = card;

    if (!m_isLeaving && m_searchStanding != SearchStanding::dimmed && opacity() < 1)
        setOpacity(1);

    if (!m_webView)
        m_frozenPreviewVisible = showsFrozenPicture();

    applyFrameFromCard(animated);
    updateCardHeaderTitle();
    m_dateText = QLocale(QLocale::English).toString(toDateTime(m_card.createdAt).toLocalTime().date(),
                                                    QStringLiteral("MMM d"));
    refreshStatusLine();

    // The note's text: kept while the person edits it and the body is this view's own echo.
    if (m_card.kind == CardKind::text && !cardFileIsMissing(m_card)) {
        const bool ownEcho = isEditingInPlace() && isOwnEcho(m_card.body);
        if (!ownEcho) {
            m_compact.load(m_card.body, m_card.textBlockIDs, m_card.linkedSourceBlockKinds);
            if (m_inPlaceEditor && oldBody != m_card.body) {
                m_suppressTextChange = true;
                placeInPlaceEditor();
                m_suppressTextChange = false;
            }
        }
    }

    // An open page shows a body that changed elsewhere; its own edits come back unchanged.
    if (m_textPageEditor && m_textPageEditor->body() != m_card.body)
        m_textPageEditor->acceptExternalText(m_card.body, m_card.textBlockIDs, m_card.linkedSourceBlockKinds);

    // Pictures are only named here; painting asks for them at the size they are drawn, and
    // they are decoded away from the main thread.
    m_picture.setPath((m_card.kind == CardKind::image && !cardFileIsMissing(m_card)) ? std::optional(m_card.body)
                                                                                      : std::nullopt);
    m_frozenPreview.setPath(m_card.previewSnapshotPath);
    const bool showsPDFPage = isPDFCard(m_card) && m_card.filePath && !cardFileIsMissing(m_card);
    m_fileFace.show(showsPDFPage ? m_card.filePath : std::nullopt, this, [this] { invalidateFace(); });
    const bool showsFileCover = m_card.kind == CardKind::file && !isPDFCard(m_card) && !cardFileIsMissing(m_card);
    m_fileFace.showCover(showsFileCover ? m_card.filePath : std::nullopt);
    showHTMLFace();
    if (isBlankLink(m_card) && m_webView) {
        if (liveContent.closeWebPage)
            liveContent.closeWebPage(m_card.id);
        m_webView = nullptr;
        m_holdsFaceOverPage = false;
        emit liveWidgetChanged();
    }
    if (isBlankLink(m_card) && callbacks.linkStartDataProvider) {
        // Replaced only when it changed, so the start page is not rebuilt on every pass.
        if (std::optional<LinkStartData> data = callbacks.linkStartDataProvider(m_card.boardID); data != m_startData)
            m_startData = std::move(data);
    }
    refreshPortal();
    updateGlance(scaleProvider ? scaleProvider() : 1.0);
    updateHoverChrome();
    invalidateFace();
    // A new row moves the field below it; a face that lost its add row ends the adding.
    placeAddRowField();
    placeStartField();
}

std::optional<LinkPreview> NativeCardView::linkPreview() const
{
    if (m_card.kind != CardKind::link || !callbacks.linkPreviewProvider)
        return std::nullopt;
    std::optional<LinkPreview> preview = callbacks.linkPreviewProvider(currentAddress(m_card));
    if (preview && preview->isEmpty())
        return std::nullopt;
    return preview;
}

void NativeCardView::refreshPortal()
{
    std::optional<CanvasPortalSnapshot> snapshot;
    if (m_card.canvasPortalID && callbacks.portalSnapshot)
        snapshot = callbacks.portalSnapshot(*m_card.canvasPortalID);
    if (snapshot == m_portalSnapshot)
        return;
    m_portalSnapshot = std::move(snapshot);
    invalidateFace();
}

void NativeCardView::applyFrameFromCard(bool animated)
{
    if (m_isExpanded || m_moveBase || m_resizeBase)
        return;
    // A card moved in the store while it glided back goes where the store says.
    stopGliding();
    const QRectF target(m_card.x + documentOrigin, m_card.y + documentOrigin, m_card.width, m_card.height);
    if (target == frame())
        return;
    if (animated && scene()) {
        if (target.size() != m_size)
            setFrame(QRectF(pos(), target.size()));
        auto* animation = new QPropertyAnimation(this, "pos", this);
        animation->setDuration(280);
        animation->setEasingCurve(QEasingCurve::InOutCubic);
        animation->setEndValue(target.topLeft());
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        setFrame(target);
    }
}

void NativeCardView::setActive(bool active)
{
    if (m_isActive == active)
        return;
    m_isActive = active;
    if (!active && isEditingInPlace())
        endEditingInPlace();
    showLivePdf(active);
    showLiveWebPage(active);
    resetPictureZoomUnlessViewer();
    updateCardHeaderTitle();
    updateGlance(scaleProvider ? scaleProvider() : 1.0);
    updateHoverChrome();
    invalidateFace();
    refreshSelectionRing();
}

void NativeCardView::setExpanded(bool expanded)
{
    if (m_isExpanded == expanded)
        return;
    stopGliding();
    m_isExpanded = expanded;
    if (expanded) {
        m_frameBeforeExpanded = frame();
    } else {
        setFrame(CardExpansion::collapsedFrame(m_frameBeforeExpanded, m_card));
        m_frameBeforeExpanded.reset();
    }
    resetPictureZoomUnlessViewer();
    if (callbacks.onFillingChanged)
        callbacks.onFillingChanged();
    updateHoverChrome();
    invalidateFace();
    // A live page that fills the canvas gets its address bar; one resting in its card fills it.
    placeAddressView();
    showLiveHTMLPage(expanded);
}

void NativeCardView::toggleExpanded()
{
    const QRectF from = frame();
    // Expanding, the document fits the card to the visible canvas as it learns the card
    // fills it; collapsing, the card takes its earlier frame.
    setExpanded(!m_isExpanded);
    glideFrom(from);
}

void NativeCardView::glideFrom(const QRectF& from)
{
    const QRectF to = frame();
    const int ms = CardExpansion::glideDurationMs(reducesMotion);
    if (ms <= 0 || from == to || !scene())
        return;
    auto* glide = new QVariantAnimation(this);
    glide->setDuration(ms);
    glide->setEasingCurve(CardExpansion::glideCurve());
    glide->setStartValue(from);
    glide->setEndValue(to);
    // A live page or PDF over the card keeps to it all the way.
    const auto step = [this](const QRectF& frame) {
        setFrame(frame);
        if (liveWidget())
            emit liveWidgetChanged();
    };
    connect(glide, &QVariantAnimation::valueChanged, this, [step](const QVariant& value) { step(value.toRectF()); });
    // What lies over or beside the card (lines, live widgets) is placed again where it landed.
    connect(glide, &QVariantAnimation::finished, this, [this] {
        m_frameGlide = nullptr;
        if (callbacks.onFillingChanged)
            callbacks.onFillingChanged();
    });
    m_frameGlide = glide;
    step(from);
    glide->start(QAbstractAnimation::DeleteWhenStopped);
}

void NativeCardView::stopGliding()
{
    // Stopping deletes the glide, which leaves the frame where it got to; the caller sets it.
    if (m_frameGlide)
        m_frameGlide->stop();
}

void NativeCardView::showHTMLFace()
{
    if (!isHTMLPage(m_card) || !m_card.filePath || cardFileIsMissing(m_card))
        return;
    HTMLCardFace::PictureTaker takePicture;
    if (liveContent.pictureHTMLPage) {
        takePicture = [this](const QUuid& id, const QString& path, QObject* context,
                             std::function<void(const QImage&)> done) {
            liveContent.pictureHTMLPage(id, path, context, std::move(done));
        };
    }
    m_htmlFace.show(*m_card.filePath, m_card.id, this, takePicture, [this] { invalidateFace(); });
}

void NativeCardView::showLivePdf(bool active)
{
    // An active PDF card reads live in place; once it is no longer active its view stays where
    // it is until the host pauses it.
    if (!isPDFCard(m_card) || !m_card.filePath || cardFileIsMissing(m_card))
        return;
    QPointer<NativeCardView> self(this);
    const auto onPaused = [self](QWidget* paused) {
        return [self, paused = QPointer<QWidget>(paused)]() {
            if (!self || self->m_webView != paused)
                return;
            self->m_webView = nullptr;
            emit self->liveWidgetChanged();
            self->invalidateFace();
        };
    };
    if (!active) {
        if (m_webView && liveContent.deactivatePdf)
            liveContent.deactivatePdf(m_card.id);
        return;
    }
    if (m_webView) {
        if (liveContent.selectPdf)
            liveContent.selectPdf(m_card.id, this, onPaused(m_webView));
        return;
    }
    if (!liveContent.activatePdf)
        return;
    // The view is known only once made, so its pause notice looks it up then.
    auto made = std::make_shared<QPointer<QWidget>>();
    QWidget* view = liveContent.activatePdf(
        m_card.id, *m_card.filePath, m_card.pdfPageIndex.value_or(0),
        QPointF(m_card.pdfPointX.value_or(0), m_card.pdfPointY.value_or(0)), m_card.pdfScaleFactor, this,
        [made, onPaused] {
            if (*made)
                onPaused(*made)();
        });
    *made = view;
    if (!view)
        return;
    m_webView = view;
    emit liveWidgetChanged();
    invalidateFace();
}

void NativeCardView::showLiveHTMLPage(bool shown)
{
    // The page runs only while the card fills the canvas; resting, the card shows its face.
    if (!isHTMLPage(m_card) || !m_card.filePath || cardFileIsMissing(m_card))
        return;
    if (shown && !m_webView && liveContent.activateHTMLPage) {
        m_webView = liveContent.activateHTMLPage(m_card.id, *m_card.filePath);
        if (m_webView)
            emit liveWidgetChanged();
    } else if (!shown && m_webView) {
        if (liveContent.closeHTMLPage)
            liveContent.closeHTMLPage(m_card.id);
        m_webView = nullptr;
        emit liveWidgetChanged();
    }
}

void NativeCardView::setMultiSelected(bool selected)
{
    if (m_isMultiSelected == selected)
        return;
    m_isMultiSelected = selected;
    updateHoverChrome();
    refreshSelectionRing();
}

void NativeCardView::refreshSelectionRing()
{
    const bool shown = (m_isMultiSelected || m_isActive) && !m_isGlancing;
    if (!m_selectionRing && !shown)
        return;
    if (!m_selectionRing)
        m_selectionRing = new CardSelectionRing(this);
    m_selectionRing->place(m_size, selectionOutline(scale()), cornerRadius);
    m_selectionRing->setVisible(shown);
}

void NativeCardView::setSearchStanding(SearchStanding standing)
{
    m_searchStanding = standing;
    setOpacity(standing == SearchStanding::dimmed ? 0.3 : 1.0);
}

void NativeCardView::setSyncMark(std::optional<SyncMark> mark)
{
    // Every sync pass sets the mark of every card; only a change may redraw the cached face.
    if (m_syncMark == mark)
        return;
    m_syncMark = mark;
    invalidateFace();
}

bool NativeCardView::showsCoverColor() const
{
    if (m_isExpanded)
        return false;
    const CardFaceState s = faceState();
    switch (m_card.kind) {
    case CardKind::text: return showsStaticTextFace(m_card, s);
    case CardKind::link: return showsStaticWebFace(m_card, s);
    case CardKind::image:
    case CardKind::file: return !m_isActive;
    }
    return false;
}

QColor NativeCardView::coverColor() const
{
    if (showsCoverColor()) {
        if (std::optional<QColor> colour = CardTheme::paletteColor(m_card.colorIndex))
            return *colour;
    }
    return CardTheme::cardSurface();
}

void NativeCardView::fillOrRestore()
{
    if (callbacks.onRaise)
        callbacks.onRaise(m_card.id);
    if (m_outsideEdit && callbacks.onSawOutsideEdit)
        callbacks.onSawOutsideEdit(m_card.id);
    if (textPageIsInCard()) {
        closeTextPageEditor(true);
        return;
    }
    if (m_isExpanded) {
        toggleExpanded();
        return;
    }
    switch (m_card.kind) {
    case CardKind::image:
    case CardKind::file:
        toggleExpanded();
        break;
    case CardKind::link:
        if (isBlankLink(m_card))
            toggleExpanded();
        else if (callbacks.onToggleTextPageEditor)
            callbacks.onToggleTextPageEditor(m_card.id);
        break;
    case CardKind::text:
        if (callbacks.onToggleTextPageEditor)
            callbacks.onToggleTextPageEditor(m_card.id);
        break;
    }
}

bool NativeCardView::mayGlance() const
{
    return m_card.kind != CardKind::image && !m_card.canvasPortalID && !m_isExpanded && !m_isActive &&
           !m_webView && !isEditingInPlace() && !m_isRenaming;
}

void NativeCardView::updateGlance(double s)
{
    const bool glancing = nextGlancing(mayGlance(), m_isGlancing, s);
    if (glancing == m_isGlancing) {
        refreshSelectionRing();  // its outline keeps its width on screen
        return;
    }
    m_isGlancing = glancing;
    refreshSelectionRing();
    placeStartField();
    placeAddressView();
    if (!glancing && callbacks.onGlanceHover)
        callbacks.onGlanceHover(m_card.id, false);
    invalidateFace();
}

void NativeCardView::updateCardHeaderTitle()
{
    m_headerTitle = CardHeaderTitleSupport::titleWithState(m_card, m_frozenPreviewVisible);
    const bool firstBlockIsTitle = !m_compact.kinds().isEmpty() && m_compact.kinds().front().is(WritingBlockKind::Type::title);
    m_bodySaysTheName = firstBlockIsTitle || (m_card.kind == CardKind::text && !m_card.body.trimmed().isEmpty());
    // Far out the card shows its name alone; its state is for a closer look.
    m_glanceTitle = CardHeaderTitleSupport::baseTitle(m_card).trimmed().left(80);
    const std::optional<QString> author = agentAuthor();
    m_provenanceNote = CardProvenance::note(m_card, m_size.width(), author).value_or(QString());
    m_agentSourceHint = CardProvenance::agentSourceHint(m_card, author).value_or(QString());
    updateHeaderSlot();
    if (callbacks.windowTitleHandler)
        callbacks.windowTitleHandler(m_headerTitle);
}

void NativeCardView::updateHeaderSlot()
{
    const bool titleWanted = m_isRenaming || !m_bodySaysTheName;
    const bool documentPending = m_card.kind == CardKind::file && m_card.filePath && !isPDFCard(m_card) &&
                                 !isHTMLPage(m_card) && !documentWords() && !m_isRenaming;
    const bool fileMissing = cardFileIsMissing(m_card) && m_card.kind != CardKind::link;
    const CardFaceState s = faceState();
    bool shown = titleWanted && !documentPending && !fileMissing;
    if (shown && !m_isRenaming) {
        if (linkFillsCard() && !m_webView && !m_frozenPreviewVisible)
            shown = false;
        else if (showsStaticWebFace(m_card, s) || showsStaticTextFace(m_card, s) || isHTMLPage(m_card) ||
                 isBlankLink(m_card))
            shown = false;
    }
    // While the person writes in the card the words speak for it; the name steps aside.
    if (shown && !m_isRenaming && somethingIsBeingTyped())
        shown = false;
    m_headerTitleShown = shown;
    // The provenance note takes the slot only where the title is not wanted, and keeps quiet
    // while a face, a page or a pending document speaks for the card.
    const bool quiet = documentPending || showsStaticWebFace(m_card, s) || showsStaticTextFace(m_card, s) ||
                       isHTMLPage(m_card);
    m_provenanceShown = !fileMissing && !titleWanted && !quiet && !m_provenanceNote.isEmpty();
}

std::optional<QString> NativeCardView::agentAuthor() const
{
    return callbacks.agentAuthorOf ? callbacks.agentAuthorOf(m_card.body) : std::nullopt;
}

bool NativeCardView::somethingIsBeingTyped() const
{
    if (m_card.kind != CardKind::text || !m_inPlaceEditor || m_isRenaming)
        return false;
    // Input still being composed counts before it becomes text.
    const QTextLayout* layout = m_inPlaceEditor->textCursor().block().layout();
    if (layout && !layout->preeditAreaText().isEmpty())
        return true;
    return !m_inPlaceEditor->toPlainText().trimmed().isEmpty();
}

void NativeCardView::provenancePressed()
{
    if ((m_card.conflictOf || m_card.syncClashes) && callbacks.onShowConflict)
        callbacks.onShowConflict(m_card.id, mapRectToScene(provenanceLabelRect()));
}

void NativeCardView::refreshStatusLine()
{
    m_statusToolTip.clear();
    m_statusNeedsInput = false;
    if (callbacks.instructionStatus) {
        if (const QString status = callbacks.instructionStatus(); !status.isEmpty()) {
            m_statusLine = status;
            m_statusNeedsInput = m_card.instructionState == InstructionState::needsInput;
            return;
        }
    }
    // Returns a QString, not the string builder '+' makes: the builder would keep references to
    // temporaries that are gone once the lambda returns.
    auto written = [](const QString& tag) -> QString {
        return QStringLiteral("#") + (tag == u"待摆放" ? L(QStringLiteral("待摆放")) : tag);
    };
    QStringList shown;
    for (qsizetype i = 0; i < m_card.tags.size() && i < 2; ++i)
        shown.append(written(m_card.tags[i]));
    m_statusLine = shown.join(QStringLiteral("  "));
    if (m_card.tags.size() >= 3) {
        QStringList all;
        for (const QString& tag : m_card.tags)
            all.append(written(tag));
        m_statusToolTip = all.join(QStringLiteral("  "));
    }
}

QString NativeCardView::failureTitle() const
{
    const QString title = CardHeaderTitleSupport::baseTitle(m_card);
    if (!title.isEmpty())
        return title;
    return m_card.filePath ? QFileInfo(*m_card.filePath).completeBaseName() : QString();
}

QString NativeCardView::failureMessage() const
{
    return L(QStringLiteral("文件不见了。可以把它放回原来的地方，或者删掉这张卡。"));
}

void NativeCardView::playEntrance(double delay)
{
    const QPointF home = pos();
    const bool lifts = !reducesMotion;
    setOpacity(0);
    if (lifts) {
        // The card comes up from a little below and a little smaller, about its own centre.
        setPos(home + QPointF(0, 6));
        setTransformOriginPoint(QRectF(QPointF(), m_size).center());
        QGraphicsItem::setScale(kEntranceScale);
    }
    QPointer<NativeCardView> self(this);
    QTimer::singleShot(int(delay * 1000), this, [self, home, lifts] {
        if (!self)
            return;
        if (!self->scene()) {
            // Gone from the canvas before its turn: no entrance, and a card that comes back
            // later is not left shrunk.
            self->QGraphicsItem::setScale(1);
            return;
        }
        for (const QByteArray& property : {QByteArray("opacity"), QByteArray("pos"), QByteArray("scale")}) {
            if (property != "opacity" && !lifts)
                continue;
            auto* animation = new QPropertyAnimation(self, property, self);
            animation->setDuration(180);
            animation->setEasingCurve(chromeCurve());
            animation->setEndValue(property == "pos" ? QVariant(home) : QVariant(1.0));
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        }
    });
}

// Pointer -------------------------------------------------------------------------------

void NativeCardView::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_isLeaving) {
        event->ignore();
        return;
    }
    if (event->button() == Qt::RightButton && callbacks.onShowCardMenu) {
        callbacks.onShowCardMenu(m_card.id, event->screenPos());
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const CardLayout layout = currentLayout();
    const QPointF p = event->pos();
    m_pressScreenPos = event->screenPos();
    m_dragged = false;
    m_pressDuplicates = event->modifiers() & (Qt::AltModifier | Qt::ControlModifier);
    m_pressToggles = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier);
    m_pressTarget = PressTarget::none;

    if (pressChromeMark(p, event->screenPos())) {
        event->accept();
        return;
    }
    if (!m_isGlancing && !layout.handlesHidden) {
        static constexpr CardResizeCorner corners[] = {CardResizeCorner::topLeft, CardResizeCorner::topRight,
                                                       CardResizeCorner::bottomLeft, CardResizeCorner::bottomRight};
        for (int i = 0; i < 4; ++i) {
            if (layout.resizeHandles[i].contains(p)) {
                m_pressTarget = PressTarget::resize;
                m_pressCorner = corners[i];
                event->accept();
                return;
            }
        }
    }
    // A zoomed picture being looked at is panned by a drag; its card still moves by its grip.
    if (isPictureViewer() && pictureGeometry().pans() && !layout.grip.contains(p)) {
        m_pressTarget = PressTarget::pan;
        m_panPrevious = p;
        event->accept();
        return;
    }
    // The start page takes its presses: a suggestion acts on release, and nothing there drags
    // the card, which moves by its grip.
    if (!m_isGlancing && layout.grip.contains(p))
        m_pressTarget = PressTarget::grip;
    else if (!m_isGlancing && face() == CardFace::startPage && layout.linkStart.contains(p))
        m_pressTarget = PressTarget::startPage;
    else
        m_pressTarget = PressTarget::overlay;
    event->accept();
}

void NativeCardView::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_pressTarget == PressTarget::pan) {
        ZoomableImageGeometry geometry = pictureGeometry();
        geometry.panBy(event->pos() - m_panPrevious);
        m_panPrevious = event->pos();
        applyPictureGeometry(geometry);
        return;
    }
    const QPointF travel = event->screenPos() - m_pressScreenPos;
    // A press becomes a drag only once it has travelled more than 3 points, so a shaky click
    // stays a click.
    if (!m_dragged && std::hypot(travel.x(), travel.y()) <= 3)
        return;
    const QSizeF delta(travel.x(), travel.y());
    switch (m_pressTarget) {
    case PressTarget::resize:
        m_dragged = true;
        resize(m_pressCorner, delta, false);
        break;
    case PressTarget::grip:
    case PressTarget::overlay:
        // A file card moves only by its grip; a live note's text takes its own drags.
        if (m_pressTarget == PressTarget::overlay && m_card.kind == CardKind::file)
            return;
        m_dragged = true;
        move(delta, false, event->screenPos(), m_pressDuplicates);
        break;
    case PressTarget::none:
    case PressTarget::pan:
    case PressTarget::startPage:
        break;
    }
}

void NativeCardView::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_pressTarget == PressTarget::pan) {
        m_pressTarget = PressTarget::none;
        return;
    }
    if (m_pressTarget == PressTarget::startPage) {
        m_pressTarget = PressTarget::none;
        releaseOnStartPage(event->pos());
        return;
    }
    const QPointF travel = event->screenPos() - m_pressScreenPos;
    const QSizeF delta(travel.x(), travel.y());
    if (m_dragged) {
        if (m_pressTarget == PressTarget::resize)
            resize(m_pressCorner, delta, true);
        else
            move(delta, true, event->screenPos(), m_pressDuplicates);
    } else if (m_pressTarget == PressTarget::overlay || m_pressTarget == PressTarget::grip) {
        if (m_pressToggles) {
            if (callbacks.onToggleSelection)
                callbacks.onToggleSelection(m_card.id);
        } else if (const std::optional<QString> phrase = timeLabelUnder(event->pos())) {
            showTimeMenu(*phrase, event->pos());
        } else if (!tickBox(event->pos())) {
            if (callbacks.onActivate)
                callbacks.onActivate(m_card.id);
        }
    }
    m_pressTarget = PressTarget::none;
    m_dragged = false;
}

std::optional<QString> NativeCardView::timeLabelUnder(QPointF pointInCard) const
{
    // Only a label drawn large enough on screen to aim at takes the click.
    if (m_isGlancing || !showsStaticTextFace(m_card, faceState()) || TimeLabel::height * scale() < 8)
        return std::nullopt;
    return timeLabelSource(pointInCard);
}

void NativeCardView::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_isLeaving)
        return;
    // Dots are picked in quick succession (the swatch, then a dot): a press that ends a
    // double click on the open palette is still a pick, never an opening of the card.
    if (event->button() == Qt::LeftButton && pressPalette(event->pos())) {
        event->accept();
        return;
    }
    openOnDoubleClick();
    event->accept();
}

void NativeCardView::openOnDoubleClick()
{
    // A canvas card leads into its canvas and does nothing else.
    if (m_card.canvasPortalID) {
        if (callbacks.onEnterCanvas)
            callbacks.onEnterCanvas(*m_card.canvasPortalID);
        return;
    }
    // Opening the card is seeing what an outside edit changed.
    if (m_outsideEdit && callbacks.onSawOutsideEdit)
        callbacks.onSawOutsideEdit(m_card.id);
    // A link card without an address shows its start page, whose suggestions take the clicks.
    if (isBlankLink(m_card))
        return;
    if (callbacks.onActivate)
        callbacks.onActivate(m_card.id);
    if (callbacks.onRaise)
        callbacks.onRaise(m_card.id);
    if (callbacks.onOpenLarge && callbacks.onOpenLarge(m_card.id))
        return;
    switch (m_card.kind) {
    case CardKind::text:
        // A page inside the card closes; otherwise the note opens as its page.
        if (textPageIsInCard()) {
            if (callbacks.onToggleTextPageEditor)
                callbacks.onToggleTextPageEditor(m_card.id);
        } else if (callbacks.onToggleWorking) {
            callbacks.onToggleWorking(m_card.id);
        }
        break;
    case CardKind::link:
    case CardKind::image:
        if (callbacks.onOpenInWindow && callbacks.onOpenInWindow(m_card.id))
            break;
        toggleExpanded();
        break;
    case CardKind::file:
        if (callbacks.onOpenInWindow && callbacks.onOpenInWindow(m_card.id))
            break;
        // A PDF or a document whose text can be read opens on the card; anything else, or a
        // card whose file is gone, goes to the application the system picks for it.
        if (!m_card.filePath || m_card.filePath->isEmpty() || cardFileIsMissing(m_card))
            openResource();
        else if (isPDFCard(m_card) || DocumentTextExtractor::canExtract(*m_card.filePath))
            toggleExpanded();
        else
            openResource();
        break;
    }
}

void NativeCardView::updateExpandedFrame(const QRectF& viewport, double magnification)
{
    if (!m_isExpanded)
        return;
    const QRectF fitted = CardExpansion::expandedFrame(viewport, magnification);
    // A card still growing heads for wherever the visible canvas now is.
    if (m_frameGlide)
        m_frameGlide->setEndValue(fitted);
    else
        setFrame(fitted);
}

void NativeCardView::magnifyFilledContents(double delta)
{
    if (!m_textPageEditor)
        return;
    if (callbacks.onReadingZoom)
        callbacks.onReadingZoom(delta);
    refreshReadingZoom();
}

void NativeCardView::refreshReadingZoom()
{
    if (m_textPageEditor)
        m_textPageEditor->setReadingZoom(callbacks.readingZoomProvider ? callbacks.readingZoomProvider() : 1.0);
}

}  // namespace tivorel
