#include "store/lifecycle/VelmStore_Migrations.h"

#include "store/core/VelmStore.h"
#include "store/lifecycle/VelmStore_Samples.h"
#include "writing/document/WritingDocument.h"

#include <QElapsedTimer>
#include <QImageIOHandler>
#include <QImageReader>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tivorel {

namespace {

constexpr double kPictureArea = 51456;
constexpr double kMinimumEdge = 140;
constexpr double kMaximumEdge = 520;
// Earlier picture cards carried a caption strip below the picture.
constexpr double kCaptionStrip = 48;
const QList<QSizeF> kEarlierDefaultSizes{{300, 280}, {280, 250}};

bool near(const QSizeF& a, const QSizeF& b)
{
    return std::abs(a.width() - b.width()) <= 0.5 && std::abs(a.height() - b.height()) <= 0.5;
}

}  // namespace

VelmStore_Migrations::VelmStore_Migrations(VelmStore& store)
    : m_store(store)
{
}

void VelmStore_Migrations::runAll()
{
    mergeLegacyTextTitles();
    migrateTextBlockIdentifiers();
    migrateLinkNavigationState();
    migrateBrowsedPages();
    migrateImageCardShapes(Pictures::all);
    markCardsTheAppPutThere();
    synchronizeAllBlockProjections();
}

void VelmStore_Migrations::mergeLegacyTextTitles()
{
    const qsizetype count = m_store.cards().size();
    for (qsizetype i = 0; i < count; ++i) {
        // Looked at in place: a copy of every card for each migration costs more than the
        // migrations themselves in a large library.
        const VelmCard& seen = m_store.cards().at(i);
        // Only a note without a file can carry a title from the time notes had one. A note
        // with a file holds the name it was renamed to, which its file's name already says.
        if (seen.kind != CardKind::text || seen.title.isEmpty() || seen.filePath)
            continue;
        VelmCard card = seen;
        if (!card.body.startsWith(card.title))
            card.body = card.title + u'\n' + card.body;
        card.title.clear();
        m_store.setCard(card);
    }
}

void VelmStore_Migrations::migrateTextBlockIdentifiers()
{
    const qsizetype count = m_store.cards().size();
    for (qsizetype i = 0; i < count; ++i) {
        const VelmCard& seen = m_store.cards().at(i);
        if (seen.kind != CardKind::text)
            continue;
        // Only the line count is needed: every note is looked at on every start.
        QList<QUuid> ids = WritingDocument::reconciledBlockIDsOf(seen.body, seen.textBlockIDs);
        if (seen.textBlockIDs == ids)
            continue;
        VelmCard card = seen;
        card.textBlockIDs = std::move(ids);
        m_store.setCard(card);
    }
}

void VelmStore_Migrations::migrateLinkNavigationState()
{
    const qsizetype count = m_store.cards().size();
    for (qsizetype i = 0; i < count; ++i) {
        const VelmCard& seen = m_store.cards().at(i);
        const bool hasPreviewAddress =
            (seen.lastPreviewURL && !seen.lastPreviewURL->isEmpty()) || seen.body.isEmpty();
        if (seen.kind != CardKind::link || (hasPreviewAddress && seen.linkHistory))
            continue;
        VelmCard card = seen;
        bool changed = false;
        if ((!card.lastPreviewURL || card.lastPreviewURL->isEmpty()) && !card.body.isEmpty()) {
            card.lastPreviewURL = card.body;
            changed = true;
        }
        if (!card.linkHistory) {
            card.linkHistory = QList<LinkVisit>{};
            changed = true;
        }
        if (changed)
            m_store.setCard(card);
    }
}

void VelmStore_Migrations::migrateBrowsedPages()
{
    const qsizetype count = m_store.cards().size();
    for (qsizetype i = 0; i < count; ++i) {
        const VelmCard& seen = m_store.cards().at(i);
        if (seen.kind != CardKind::link)
            continue;
        const bool anyVisitResult = seen.linkHistory
            && std::any_of(seen.linkHistory->begin(), seen.linkHistory->end(),
                           [](const LinkVisit& visit) { return visit.accessResult.has_value(); });
        if (!anyVisitResult && !seen.browserLifecycle)
            continue;
        VelmCard card = seen;
        bool changed = false;
        const QList<LinkVisit> history = card.linkHistory.value_or(QList<LinkVisit>{});
        const bool anyResult =
            std::any_of(history.begin(), history.end(), [](const LinkVisit& visit) { return visit.accessResult.has_value(); });
        if (anyResult) {
            QList<PageVisit> visits = card.researchVisits.value_or(QList<PageVisit>{});
            QList<LinkVisit> kept;
            for (const LinkVisit& visit : history) {
                if (!visit.accessResult) {
                    kept.append(visit);
                    continue;
                }
                visits.append(PageVisit{.id = QUuid::createUuid(),
                                        .url = visit.url,
                                        .title = visit.title,
                                        .at = visit.visitedAt,
                                        .result = *visit.accessResult,
                                        .fetchedBy = PageFetchMethod::lightweight});
            }
            card.researchVisits = visits;
            card.linkHistory = kept;
            changed = true;
        }
        if (card.browserLifecycle) {
            const BrowserLifecycle old = *card.browserLifecycle;
            card.pageRuntime = (old == BrowserLifecycle::active || old == BrowserLifecycle::loading) ? PageRuntime::active
                                                                                                      : PageRuntime::closed;
            const QList<PageVisit> visits = card.researchVisits.value_or(QList<PageVisit>{});
            const bool anySuccess = std::any_of(visits.begin(), visits.end(), [](const PageVisit& visit) {
                return visit.result == PageAccessResult::success;
            });
            card.pageContent =
                (old == BrowserLifecycle::extracted || anySuccess) ? PageContentState::extracted : PageContentState::failed;
            card.browserLifecycle.reset();
            changed = true;
        }
        if (changed)
            m_store.setCard(card);
    }
}

QSizeF VelmStore_Migrations::fittedImageCardSize(double ratio)
{
    if (!std::isfinite(ratio) || ratio <= 0)
        ratio = 1;
    const double width = std::clamp(std::sqrt(ratio * kPictureArea), kMinimumEdge, kMaximumEdge);
    const double height = std::clamp(std::sqrt(kPictureArea / ratio), kMinimumEdge, kMaximumEdge);
    return {std::round(width), std::round(height)};
}

bool VelmStore_Migrations::mayHaveAnEarlierFittedShape(const QSizeF& size)
{
    // A fitted size is w x h rounded, with w = sqrt(r * area) and h = sqrt(area / r) each held
    // between the edges. Where neither is held, w * h is the area, and a size within half a
    // point of the rounded one is within a point of (w, h) on each side; where one is held,
    // that side lies on an edge.
    const double width = size.width();
    const double height = size.height() - kCaptionStrip;
    const auto within = [](double side) { return side >= kMinimumEdge - 0.5 && side <= kMaximumEdge + 0.5; };
    const auto onEdge = [](double side) {
        return std::abs(side - kMinimumEdge) <= 0.5 || std::abs(side - kMaximumEdge) <= 0.5;
    };
    if (!within(width) || !within(height))
        return false;
    return onEdge(width) || onEdge(height) || std::abs(width * height - kPictureArea) <= width + height + 3;
}

std::optional<double> VelmStore_Migrations::aspectRatio(const QString& imagePath)
{
    QImageReader reader(imagePath);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    const bool rotated = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    return rotated ? double(size.height()) / size.width() : double(size.width()) / size.height();
}

bool VelmStore_Migrations::isPictureToFit(const VelmCard& card, Pictures which)
{
    if (card.kind != CardKind::image || card.fileIsMissing.value_or(false))
        return false;
    switch (which) {
    case Pictures::all:
        return true;
    case Pictures::notYetFitted:
        return !card.sizedFromImage.value_or(false);
    case Pictures::alreadyFitted:
        return card.sizedFromImage.value_or(false);
    }
    return false;
}

void VelmStore_Migrations::fitPictureCard(const VelmCard& seen, QList<std::optional<QUuid>>& grownCanvases)
{
    VelmCard card = seen;
    const QString path = card.filePath.value_or(card.body);
    if (path.isEmpty())
        return;
    const QSizeF current(card.width, card.height);
    // A card never fitted is left as the person sized it unless its size is an earlier one;
    // where no proportions could give its size, its picture need not be opened to know that.
    if (!card.sizedFromImage.value_or(false) && !near(current, kEarlierDefaultSizes.at(0))
        && !near(current, kEarlierDefaultSizes.at(1)) && !mayHaveAnEarlierFittedShape(current))
        return;
    const std::optional<double> ratio = aspectRatio(path);
    if (!ratio)
        return;
    const QSizeF fitted = fittedImageCardSize(*ratio);
    bool changed = false;
    if (!card.sizedFromImage.value_or(false)) {
        const bool untouched = near(current, kEarlierDefaultSizes.at(0)) || near(current, kEarlierDefaultSizes.at(1))
            || near(current, QSizeF(fitted.width(), fitted.height() + kCaptionStrip));
        if (!untouched)
            return;  // the person sized it
        // A card still in its earlier shape carries the picture transform of that shape,
        // which means nothing in the fitted frame. Any other transform is the person's
        // framing and stays.
        if (card.imageScale || card.imageOffsetX || card.imageOffsetY) {
            card.imageScale.reset();
            card.imageOffsetX.reset();
            card.imageOffsetY.reset();
            changed = true;
        }
    }
    changed = changed || card.sizedFromImage != std::optional<bool>(true);
    card.sizedFromImage = true;
    if (fitted != current) {
        card.width = fitted.width();
        card.height = fitted.height();
        changed = true;
        if (!grownCanvases.contains(card.boardID))
            grownCanvases.append(card.boardID);
    }
    if (changed)
        m_store.setCard(card);
}

void VelmStore_Migrations::resolveOverlapsOn(const QList<std::optional<QUuid>>& grownCanvases)
{
    if (!resolveUnitOverlaps)
        return;
    for (const auto& boardID : grownCanvases)
        resolveUnitOverlaps(boardID);
}

void VelmStore_Migrations::migrateImageCardShapes(Pictures which)
{
    QList<std::optional<QUuid>> grownCanvases;
    const qsizetype count = m_store.cards().size();
    for (qsizetype i = 0; i < count; ++i) {
        const VelmCard& seen = m_store.cards().at(i);
        if (isPictureToFit(seen, which))
            fitPictureCard(seen, grownCanvases);
    }
    resolveOverlapsOn(grownCanvases);
}

void VelmStore_Migrations::runBeforeTheFirstPaint()
{
    mergeLegacyTextTitles();
    migrateTextBlockIdentifiers();
    migrateLinkNavigationState();
    migrateBrowsedPages();
    migrateImageCardShapes(Pictures::notYetFitted);
    markCardsTheAppPutThere();
    synchronizeAllBlockProjections();
}

void VelmStore_Migrations::refitFittedPicturesInSteps()
{
    if (m_refitting)
        return;
    m_refitting = true;
    m_refitQueue.clear();
    m_refitGrown.clear();
    const QList<VelmCard>& cards = m_store.cards();
    for (qsizetype i = 0; i < cards.size(); ++i) {
        if (isPictureToFit(cards.at(i), Pictures::alreadyFitted))
            m_refitQueue.append({i, cards.at(i).id});
    }
    QTimer::singleShot(0, &m_store, [this] { refitNextPictures(); });
}

void VelmStore_Migrations::refitNextPictures()
{
    // Each picture's header is opened and read: a slice per turn keeps the window answering.
    constexpr qint64 kTurnMs = 20;
    QElapsedTimer held;
    held.start();
    while (!m_refitQueue.isEmpty() && held.elapsed() < kTurnMs) {
        const auto [at, id] = m_refitQueue.takeFirst();
        // Where it was, unless cards came or went since.
        const QList<VelmCard>& cards = m_store.cards();
        qsizetype index = at < cards.size() && cards.at(at).id == id ? at : -1;
        for (qsizetype i = 0; index < 0 && i < cards.size(); ++i) {
            if (cards.at(i).id == id)
                index = i;
        }
        // Gone, or changed meanwhile by someone who knew its size.
        if (index < 0 || !isPictureToFit(cards.at(index), Pictures::alreadyFitted))
            continue;
        fitPictureCard(cards.at(index), m_refitGrown);
    }
    if (!m_refitQueue.isEmpty()) {
        QTimer::singleShot(0, &m_store, [this] { refitNextPictures(); });
        return;
    }
    m_refitting = false;
    resolveOverlapsOn(std::exchange(m_refitGrown, {}));
}

void VelmStore_Migrations::markCardsTheAppPutThere()
{
    const QSet<QString> seeded = VelmStore_Samples::allSampleBodies();
    const qsizetype count = m_store.cards().size();
    for (qsizetype i = 0; i < count; ++i) {
        const VelmCard& seen = m_store.cards().at(i);
        if (seen.createdBy || seen.editedAt || !seeded.contains(seen.body))
            continue;
        VelmCard card = seen;
        card.createdBy = CardAuthor::system;
        m_store.setCard(card);
    }
}

void VelmStore_Migrations::synchronizeAllBlockProjections()
{
    if (!syncLinkedProjections)
        return;
    QSet<QUuid> sources;
    for (const VelmCard& card : m_store.cards()) {
        if (card.linkedSourceCardID)
            sources.insert(*card.linkedSourceCardID);
    }
    for (const QUuid& source : std::as_const(sources))
        syncLinkedProjections(source);
}

}  // namespace tivorel
