#include "store/lifecycle/VelmStore_Samples.h"

#include "platform/Clock.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/boards/VelmStore_CanvasCards.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_ActiveCanvas.h"
#include "store/layout/VelmStore_Layout.h"
#include "store/library/FileWorkspaceSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>

#include <cmath>

namespace tivorel {

namespace {

QList<VelmCard> buildSet(const QStringList& bodies)
{
    const Timestamp builtAt = Clock::now();
    const QList<QRectF> frames{{70, 70, 260, 236}, {355, 70, 260, 236}, {70, 331, 260, 236}};
    QList<VelmCard> cards;
    for (int i = 0; i < bodies.size(); ++i) {
        const QRectF frame = frames.at(i);
        VelmCard card{.id = QUuid::createUuid(),
                      .kind = CardKind::text,
                      .body = bodies.at(i),
                      .createdAt = builtAt,
                      .x = frame.x(),
                      .y = frame.y(),
                      .width = frame.width(),
                      .height = frame.height()};
        if (i == 0)
            card.face = QStringLiteral("todo");
        cards.append(card);
    }
    return cards;
}

// What earlier builds of this app seeded before their texts named this desktop's keys; their
// untouched cards are still the app's own.
QStringList earlierBodies()
{
    return {
        QStringLiteral("# Put in something of yours first\nPaste with ⌘V, drag it in, or press ⌃⌥P anywhere."),
        QStringLiteral("# 先放一样你自己的东西进来\n⌘V 粘贴、拖进来，或在任何地方按 ⌃⌥P。"),
        QStringLiteral("# Three things to try\n- [ ] Put in something of yours\n- [ ] Click a card, press Space\n- [ ] Check this off in Later"),
        QStringLiteral("# Getting things in\n- Paste with ⌘V\n- Drag in images, files, web pages\n- Double-click empty space for a new card\n- Control + Option + P: jot from anywhere while Tivorel is open"),
        QStringLiteral("# 上手三件事\n- [ ] 放一样你自己的东西进来\n- [ ] 单击一张卡，按空格打开\n- [ ] 去「待续」勾掉这一条"),
        QStringLiteral("# 怎么放进来\n- 按 ⌘V 粘贴\n- 拖进来：图片、文件、网页\n- 双击空白处：新建一张\n- Control + Option + P：Tivorel 开着时，在哪都能速记一句"),
    };
}

}  // namespace

VelmStore_Samples::VelmStore_Samples(VelmStore& store)
    : m_store(store)
{
}

const QList<VelmCard>& VelmStore_Samples::chineseSampleCards()
{
    static const QList<VelmCard> cards = buildSet({
        QStringLiteral("# 上手三件事\n- [ ] 放一样你自己的东西进来\n- [ ] 把一张卡拖到别处\n- [ ] 右键一张卡，给它换个颜色"),
        QStringLiteral("# 这里是随手放\n想到什么、看到什么，先放这儿。\n不用先分类，以后再说。"),
        QStringLiteral("# 怎么放进来\n- 按 Ctrl+V 粘贴\n- 拖进来：图片、文件、网页\n- 双击空白处：新建一张"),
    });
    return cards;
}

const QList<VelmCard>& VelmStore_Samples::englishSampleCards()
{
    static const QList<VelmCard> cards = buildSet({
        QStringLiteral("# Three things to try\n- [ ] Put in something of yours\n- [ ] Drag a card somewhere else\n- [ ] Right-click a card to give it a color"),
        QStringLiteral("# This is Inbox\nPut anything here first.\nNo need to sort it now."),
        QStringLiteral("# Getting things in\n- Paste with Ctrl+V\n- Drag in images, files, web pages\n- Double-click empty space for a new card"),
    });
    return cards;
}

QList<VelmCard> VelmStore_Samples::sampleCards(ResolvedLanguage language)
{
    QList<VelmCard> cards = language == ResolvedLanguage::english ? englishSampleCards() : chineseSampleCards();
    for (VelmCard& card : cards)
        card.createdBy = CardAuthor::system;
    return cards;
}

// The full texts of the sets earlier releases seeded are not kept; the current sets, the
// welcome cards and the bodies this app seeded before its texts named this desktop's keys are
// what this build can recognise.
QSet<QString> VelmStore_Samples::allSampleBodies()
{
    QSet<QString> bodies;
    for (const auto* set : {&englishSampleCards(), &chineseSampleCards()}) {
        for (const VelmCard& card : *set)
            bodies.insert(card.body);
    }
    bodies.insert(FirstRunSamples::welcomeBody(ResolvedLanguage::english));
    bodies.insert(FirstRunSamples::welcomeBody(ResolvedLanguage::chinese));
    for (const QString& earlier : earlierBodies())
        bodies.insert(earlier);
    return bodies;
}

QString VelmStore_Samples::uniqueName(const QString& base, const QList<VelmBoard>& boards)
{
    QSet<QString> taken;
    for (const VelmBoard& board : boards)
        taken.insert(board.name);
    if (!taken.contains(base))
        return base;
    for (int n = 2;; ++n) {
        const QString candidate = base + u' ' + QString::number(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

int VelmStore_Samples::columnsFor(double paperWidth)
{
    // A width that is not a number compares false and gives two columns.
    return paperWidth >= FirstRunSamples::widthForThree ? 3 : 2;
}

double VelmStore_Samples::paperWidth(std::optional<double> given) const
{
    if (given)
        return *given;
    if (const auto& viewport = m_store.canvasViewport())
        return viewport->width;
    if (m_screenWidth) {
        if (const auto width = m_screenWidth())
            return *width - 480;
    }
    return 800;
}

void VelmStore_Samples::write(const FirstRunSamples::Sample& sample, const QString& folder, const QString& resourceFolder)
{
    const QString target = QDir(folder).filePath(sample.file);
    if (const auto* text = std::get_if<FirstRunSamples::Text>(&sample.contents)) {
        // Never replace a file the person already has under that name.
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return;
        file.write(text->text.toUtf8());
    } else if (const auto* webloc = std::get_if<FirstRunSamples::Webloc>(&sample.contents)) {
        FileWorkspaceSupport::writeWebloc(webloc->address, target);
    } else if (const auto* resource = std::get_if<FirstRunSamples::Resource>(&sample.contents)) {
        const QString source = QDir(resourceFolder).filePath(resource->name + u'.' + resource->ext);
        if (QFileInfo::exists(source))
            QFile::copy(source, target);
    }
}

std::optional<QUuid> VelmStore_Samples::placeSampleBoard(std::optional<ResolvedLanguage> language,
                                                         std::optional<double> givenWidth)
{
    if (!m_store.libraryRootURL() || !m_library.createFolder)
        return std::nullopt;
    const ResolvedLanguage resolvedLanguage = language ? *language : resolved(m_store.preferences().language());
    const QString base = resolvedLanguage == ResolvedLanguage::english ? QStringLiteral("Try it") : QStringLiteral("试试看");

    VelmBoard board{.id = QUuid::createUuid(),
                    .name = uniqueName(base, m_store.boards()),
                    .createdAt = Clock::now(),
                    .appearance = BoardAppearance::mist};
    const std::optional<QString> folder = m_library.createFolder(board);
    if (!folder)
        return std::nullopt;
    board.folderPath = *folder;

    const bool phone = m_hasPhoneRelay && m_hasPhoneRelay();
    const QList<FirstRunSamples::Sample> samples = FirstRunSamples::samples(resolvedLanguage, phone);
    for (const FirstRunSamples::Sample& sample : samples)
        write(sample, *folder, m_resourceFolder);

    QList<VelmBoard> boards = m_store.boards();
    boards.append(board);
    m_store.setBoards(boards);
    if (m_library.writeBoardMarker)
        m_library.writeBoardMarker(board.id, *folder);
    if (m_library.scanBoardFolders)
        m_library.scanBoardFolders();

    const int columns = columnsFor(paperWidth(givenWidth));
    const Timestamp now = Clock::now();
    for (int i = 0; i < samples.size(); ++i) {
        const QString path = QDir::cleanPath(QDir(*folder).filePath(samples.at(i).file));
        const QList<VelmCard>& cards = m_store.cards();
        const auto found = std::find_if(cards.begin(), cards.end(), [&](const VelmCard& card) {
            return card.boardID == board.id && card.filePath && QDir::cleanPath(*card.filePath) == path;
        });
        if (found == cards.end())
            continue;  // not written or not picked up: its cell stays empty
        VelmCard card = *found;
        const QPointF at = FirstRunSamples::position(i, columns);
        card.x = at.x();
        card.y = at.y();
        card.width = FirstRunSamples::cardSize.width();
        card.height = FirstRunSamples::cardSize.height();
        card.createdBy = CardAuthor::system;
        card.createdAt = now;
        if (samples.at(i).face)
            card.face = samples.at(i).face;
        if (samples.at(i).colorIndex)
            card.colorIndex = samples.at(i).colorIndex;
        // The scan took the files in as arrivals waiting to be placed; laid out in the grid
        // they are placed, and a "to place" mark on them would tell the person otherwise.
        card.isUnplacedFile.reset();
        card.tags.removeAll(VelmStore_Layout::waitingTag());
        m_store.setCard(card);
    }
    if (m_library.rebuildFolderMonitors)
        m_library.rebuildFolderMonitors();
    return board.id;
}

void VelmStore_Samples::restoreSampleCards()
{
    const auto placeAndShow = [this] {
        const auto id = placeSampleBoard();
        if (!id)
            return;
        // Its canvas card on the default canvas is the way back in once the person has left it;
        // without a sidebar nothing else leads there.
        m_store.boardOps().canvasCards().placeCanvasCard(*id, std::nullopt, std::nullopt);
        m_store.activeCanvas().switchToBoard(*id);
    };
    if (m_store.libraryRootURL()) {
        placeAndShow();
        return;
    }
    if (!m_library.presentLibraryRootPicker)
        return;
    QPointer<VelmStore> store(&m_store);
    m_library.presentLibraryRootPicker([store, placeAndShow](bool chosen) {
        if (chosen && store)
            placeAndShow();
    });
}

}  // namespace tivorel
