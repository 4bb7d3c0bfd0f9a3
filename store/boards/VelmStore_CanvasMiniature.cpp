#include "store/boards/VelmStore_CanvasMiniature.h"

#include "app/Localization.h"
#include "store/boards/VelmStore_BoardLook.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/GraphemeText.h"
#include "store/core/VelmStore.h"
#include "store/layout/VelmStore_Grouping.h"


#include <algorithm>

namespace tivorel {

namespace {

constexpr int kRecentTitles = 10;
constexpr int kTitleCharacters = 48;
constexpr double kGroupMargin = 14;

QString defaultTitle(const VelmCard& card)
{
    if (!card.title.trimmed().isEmpty())
        return card.title;
    return card.body.section(u'\n', 0, 0);
}

bool isStrippable(QChar c)
{
    return c.isSpace() || c == u'#' || c == u'-' || c == u'*' || c == u'\u2022' || c == u'\u00B7' || c == u'>';
}

QString stripped(const QString& title)
{
    qsizetype start = 0;
    qsizetype end = title.size();
    while (start < end && isStrippable(title[start]))
        ++start;
    while (end > start && isStrippable(title[end - 1]))
        --end;
    return title.mid(start, end - start);
}

}  // namespace

VelmStore_CanvasMiniature::VelmStore_CanvasMiniature(VelmStore_Boards& boards)
    : aiTitle(defaultTitle)
    , m_boards(boards)
{
}

const VelmStore_CanvasMiniature::PortalPicture& VelmStore_CanvasMiniature::portalPicture(const QUuid& canvasID)
{
    VelmStore& store = m_boards.store();
    const QList<AISuggestedCluster> groups = store.grouping().clusters(canvasID);
    if (const auto it = m_cache.constFind(canvasID);
        it != m_cache.constEnd() && it->cardsRevision == store.cardsRevision() && it->clusters == groups)
        return *it;

    PortalPicture picture;
    picture.cardsRevision = store.cardsRevision();
    picture.clusters = groups;
    QList<VelmCard> cards;
    QHash<QUuid, QRectF> frames;
    for (const VelmCard& card : store.cards()) {
        if (card.boardID != canvasID)
            continue;
        cards << card;
        frames.insert(card.id, QRectF(card.x, card.y, card.width, card.height));
    }
    for (const AISuggestedCluster& group : groups) {
        std::optional<QRectF> frame;
        for (const QUuid& id : group.cardIDs) {
            if (const auto it = frames.constFind(id); it != frames.constEnd())
                frame = frame ? frame->united(*it) : *it;
        }
        if (frame)
            picture.groups << frame->adjusted(-kGroupMargin, -kGroupMargin, kGroupMargin, kGroupMargin);
    }
    for (const VelmCard& card : cards) {
        picture.tiles << CanvasPortalSnapshot::Tile{frames.value(card.id), card.kind, card.colorIndex};
        const Timestamp touched = card.lastTouched();
        picture.updated = picture.updated ? std::max(*picture.updated, touched) : touched;
    }
    picture.cardCount = static_cast<int>(cards.size());
    QList<VelmCard> newest = cards;
    std::stable_sort(newest.begin(), newest.end(),
                     [](const VelmCard& a, const VelmCard& b) { return a.lastTouched() > b.lastTouched(); });
    for (const VelmCard& card : newest) {
        if (picture.recent.size() == kRecentTitles)
            break;
        const QString title = stripped(aiTitle ? aiTitle(card) : defaultTitle(card));
        if (!title.isEmpty())
            picture.recent << GraphemeText::prefix(title, kTitleCharacters);
    }
    return *m_cache.insert(canvasID, picture);
}

std::optional<CanvasPortalSnapshot> VelmStore_CanvasMiniature::canvasPortalSnapshot(const QUuid& canvasID)
{
    const auto board = m_boards.board(canvasID);
    if (!board)
        return std::nullopt;
    const PortalPicture& picture = portalPicture(canvasID);
    CanvasPortalSnapshot snapshot;
    snapshot.name = board->name;
    snapshot.isAI = board->role == VelmBoard::Role::aiWorkspace;
    snapshot.tiles = picture.tiles;
    snapshot.groups = picture.groups;
    snapshot.cardCount = picture.cardCount;
    snapshot.updated = picture.updated;
    snapshot.recent = picture.recent;
    if (const auto run = liveRun ? liveRun(canvasID) : std::nullopt) {
        snapshot.activity = run->currentAction.isEmpty() ? L("正在想怎么做") : run->currentAction;
        snapshot.steps = CanvasPortalSnapshot::Steps{run->stepCount, run->stepLimit};
    } else if (lastCompletedFindings) {
        snapshot.findings = lastCompletedFindings(canvasID);
    }
    snapshot.appearance = m_boards.look().appearance(canvasID);
    return snapshot;
}

}  // namespace tivorel
