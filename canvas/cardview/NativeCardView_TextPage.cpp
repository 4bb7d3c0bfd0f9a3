// The writing page of a text card, opened inside the card or in its working window. While it is
// open the card view answers the page's requests and writes every published edit into its card;
// closing publishes what is left, commits the session and keeps the reading place.
#include "canvas/cardview/NativeCardView.h"

#include "canvas/cardview/logic/CardFaceChoice.h"
#include "canvas/cardview/PlainTextPageEditor.h"

#include <QFileInfo>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace tivorel {

namespace {

// A block dragged out lands as a 320 x 190 card centred on the drop point.
constexpr double kExportedHalfWidth = 160;
constexpr double kExportedHalfHeight = 95;
constexpr double kFollowedLinkGap = 24;
constexpr int kOpenFadeMs = 180;
constexpr int kReducedFadeMs = 100;

QString firstNonEmptyLine(const QString& text)
{
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\\R")))) {
        if (!line.trimmed().isEmpty())
            return line;
    }
    return {};
}

}  // namespace

std::function<std::unique_ptr<CardTextPageEditor>()>& NativeCardView::textPageEditorMaker()
{
    static std::function<std::unique_ptr<CardTextPageEditor>()> maker = [] {
        return std::unique_ptr<CardTextPageEditor>(new PlainTextPageEditor);
    };
    return maker;
}

std::unique_ptr<CardTextPageEditor> NativeCardView::takeWarmEditor()
{
    std::optional<WarmTextPageEditor> warm = std::exchange(m_warmEditor, std::nullopt);
    if (!warm || !warm->editor || warm->body != m_card.body || warm->blockIDs != m_card.textBlockIDs)
        return nullptr;
    return std::move(warm->editor);
}

void NativeCardView::openTextPageEditor(QWidget* window)
{
    if (m_card.kind != CardKind::text || cardFileIsMissing(m_card) || m_textPageEditor)
        return;
    if (isEditingInPlace())
        endEditingInPlace();
    std::unique_ptr<CardTextPageEditor> editor = takeWarmEditor();
    const bool warm = editor != nullptr;
    if (!editor && textPageEditorMaker())
        editor = textPageEditorMaker()();
    if (!editor || !editor->widget())
        return;
    m_textPageEditingStartBody = m_card.body;

    QPointer<NativeCardView> self(this);
    CardTextPageEditor* page = editor.get();
    page->onChange = [self, page](const QString& text, const QList<QUuid>& ids) {
        if (!self || self->m_textPageEditor.get() != page)
            return;
        VelmCard& card = self->m_card;
        if (text == card.body && card.textBlockIDs && *card.textBlockIDs == ids)
            return;
        card.body = text;
        card.textBlockIDs = ids;
        if (card.linkedSourceCardID)
            card.linkedSourceBlockKinds = page->blockKinds();
        if (self->m_pageWindow)
            self->m_pageWindow->setWindowTitle(firstNonEmptyLine(text));
        self->rememberPublished(text);
        self->updateCardHeaderTitle();
        if (self->callbacks.onTextChange)
            self->callbacks.onTextChange(card);
    };
    page->onExportBlocks = [self](const QList<QUuid>& ids, QPoint screenPoint, bool independent) {
        if (self)
            self->exportBlocksToCanvas(ids, screenPoint, independent);
    };
    page->onFollowLink = [self](const QString& address, bool optionHeld) {
        if (!self || !self->callbacks.onFollowCardLink)
            return;
        // The new card goes to the right of the card, top-aligned, as it stood before it filled.
        const QRectF f = self->m_frameBeforeExpanded.value_or(self->frame());
        self->callbacks.onFollowCardLink(address, optionHeld, f.right() + kFollowedLinkGap - documentOrigin,
                                         f.top() - documentOrigin);
    };
    page->onRequestClose = [self] {
        if (!self)
            return;
        if (self->m_isWorking) {
            if (self->callbacks.onWorkingEscape)
                self->callbacks.onWorkingEscape(self->m_card.id);
        } else {
            // Later, so the page is not deleted under its own key handler.
            QTimer::singleShot(0, self, [self] {
                if (self)
                    self->closeTextPageEditor(true);
            });
        }
    };
    page->onAskAboutSelection = [self](const QString& text) {
        if (self && self->callbacks.onAskAboutText)
            self->callbacks.onAskAboutText(text);
    };
    page->onResearchSelection = [self](const QString& text) {
        if (self && self->callbacks.onResearchText)
            self->callbacks.onResearchText(text);
    };
    page->libraryRoot = [self]() -> std::optional<QString> {
        return self && self->callbacks.libraryRootProvider ? self->callbacks.libraryRootProvider() : std::nullopt;
    };
    page->imageBaseDirectory = [self]() -> std::optional<QString> {
        if (!self)
            return std::nullopt;
        if (self->m_card.filePath)
            return QFileInfo(*self->m_card.filePath).absolutePath();
        return self->callbacks.fallbackImageFolder ? self->callbacks.fallbackImageFolder() : std::nullopt;
    };
    page->saveImage = [self](const QByteArray& bytes, const QString& name) -> std::optional<QString> {
        return self ? self->keepTextImage(bytes, name) : std::nullopt;
    };

    if (!warm)
        page->setDocument(m_card.body, m_card.textBlockIDs, m_card.linkedSourceBlockKinds);
    std::optional<ReadingPlace> place = compactReadingPlace();
    if (!place)
        place = m_pendingReadingPlace;
    if (!place && callbacks.readingPlaceProvider)
        place = callbacks.readingPlaceProvider(m_card.id);
    if (place)
        page->open(*place);
    m_textPageEditor = std::move(editor);
    m_pageWindow = window;
    refreshReadingZoom();

    QWidget* widget = page->widget();
    if (window) {
        if (!window->layout()) {
            auto* layout = new QVBoxLayout(window);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        window->layout()->addWidget(widget);
        window->setWindowTitle(firstNonEmptyLine(m_card.body));
        widget->show();
    } else {
        m_textPageProxy = new QGraphicsProxyWidget(this);
        m_textPageProxy->setWidget(widget);
        m_textPageProxy->setGeometry(currentLayout().pageEditor);
        m_textPageProxy->setOpacity(0);
        auto* fade = new QPropertyAnimation(m_textPageProxy, "opacity", m_textPageProxy);
        fade->setDuration(reducesMotion ? kReducedFadeMs : kOpenFadeMs);
        fade->setEasingCurve(chromeCurve());
        fade->setEndValue(1.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    QTimer::singleShot(0, this, [self, page] {
        if (self && self->m_textPageEditor.get() == page)
            page->focusEditor();
    });
    if (callbacks.onFillingChanged)
        callbacks.onFillingChanged();
    updateHoverChrome();
    invalidateFace();
}

void NativeCardView::publishTextPage()
{
    if (m_textPageEditor)
        m_textPageEditor->finishLocalChange();
}

void NativeCardView::closeTextPageEditor(bool restoreFrame)
{
    if (!m_textPageEditor)
        return;
    // Whatever was typed last is written into the card before the page goes.
    m_textPageEditor->finishLocalChange();
    const QString body = m_textPageEditor->body();
    const QList<QUuid> ids = m_textPageEditor->blockIDs();
    if (!(body == m_card.body && m_card.textBlockIDs && *m_card.textBlockIDs == ids)) {
        m_card.body = body;
        m_card.textBlockIDs = ids;
        if (m_card.linkedSourceCardID)
            m_card.linkedSourceBlockKinds = m_textPageEditor->blockKinds();
        rememberPublished(body);
        if (callbacks.onTextChange)
            callbacks.onTextChange(m_card);
    }
    const std::optional<ReadingPlace> place = m_textPageEditor->readingAnchor();
    m_textPageEditor->clearUndoHistory();

    std::unique_ptr<CardTextPageEditor> editor = std::move(m_textPageEditor);
    if (QGraphicsProxyWidget* proxy = std::exchange(m_textPageProxy, nullptr)) {
        proxy->setWidget(nullptr);
        proxy->hide();
        proxy->deleteLater();
    }
    m_pageWindow = nullptr;
    editor.reset();

    const QString start = m_textPageEditingStartBody.value_or(m_card.body);
    m_textPageEditingStartBody.reset();
    if (callbacks.onTextEditCommit)
        callbacks.onTextEditCommit(m_card.id, start, m_card.body);
    if (place) {
        if (callbacks.onReadingPlaceChange)
            callbacks.onReadingPlaceChange(m_card.id, *place);
        m_pendingReadingPlace = place;
    }
    // Without restoring, the card simply stops filling and takes its frame from the card at the
    // sync below.
    if (!restoreFrame)
        m_frameBeforeExpanded.reset();
    if (m_isExpanded)
        setExpanded(false);  // tells that the filling changed
    else if (callbacks.onFillingChanged)
        callbacks.onFillingChanged();
    sync(m_card, false);
}

void NativeCardView::exportBlocksToCanvas(const QList<QUuid>& blockIDs, QPoint screenPoint, bool independent)
{
    if (blockIDs.isEmpty() || !scene())
        return;
    // Only a drop on the visible canvas counts; blocks let go over the sidebar stay put.
    std::optional<QPointF> dropped;
    for (QGraphicsView* view : scene()->views()) {
        const QPoint inViewport = view->viewport()->mapFromGlobal(screenPoint);
        if (view->isVisible() && view->viewport()->rect().contains(inViewport)) {
            dropped = view->mapToScene(inViewport);
            break;
        }
    }
    if (!dropped)
        return;
    closeTextPageEditor(true);
    if (callbacks.onProjectBlock)
        callbacks.onProjectBlock(m_card.id, blockIDs, dropped->x() - documentOrigin - kExportedHalfWidth,
                                 dropped->y() - documentOrigin - kExportedHalfHeight, independent);
}

}  // namespace tivorel
