#include "store/content/VelmStore_CardTitles.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "store/content/CardContentHost.h"
#include "store/content/VelmStore_Duplication.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/VelmStore_CardMoves.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_TextCardFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tivorel {

namespace {

const QString markdownSuffix = QStringLiteral("md");

}  // namespace

VelmStore_CardTitles::VelmStore_CardTitles(CardContentHost& store)
    : m_store(store)
{
}

void VelmStore_CardTitles::renameCard(const QUuid& id, const QString& name)
{
    const qsizetype index = indexOfCard(m_store.cards(), id);
    if (index < 0)
        return;
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    const VelmCard card = m_store.cards().at(index);

    // Only a file the library owns takes the new name: a person's own file outside it, a file
    // another card also shows, or one reached through a link keeps its name, and the card
    // takes the name as its title.
    if (card.filePath && QFileInfo::exists(*card.filePath) && m_store.library().cardMoves().ownsItsFile(card)) {
        const QFileInfo old(*card.filePath);
        const QFileInfo typed(trimmed);
        // A note's file stays Markdown whatever the name looks like, or the library would
        // read it back as some other kind of file.
        const bool keepsSuffix = card.kind == CardKind::text || typed.suffix().isEmpty();
        const QString base = keepsSuffix ? trimmed : typed.completeBaseName();
        const QString fallback = card.kind == CardKind::text ? L("未命名文字") : L("未命名");
        const QString suffix = keepsSuffix ? old.suffix() : typed.suffix();
        QString fileName = FileWorkspaceSupport::safeFilename(base, fallback);
        if (!suffix.isEmpty())
            fileName += u'.' + suffix;
        if (fileName == old.fileName())
            return;
        const QString destination = FileWorkspaceSupport::uniqueURL(old.absolutePath(), fileName);
        VelmCard renamed = card;
        renamed.filePath = destination;
        renamed.title = QFileInfo(destination).completeBaseName();
        if (QFileInfo(destination).suffix().isEmpty())
            renamed.title = QFileInfo(destination).fileName();
        renamed.editedAt = Clock::now();
        if (card.kind == CardKind::image)
            renamed.body = destination;
        moveFileAndReplace(renamed, *card.filePath, destination);
        return;
    }

    if (card.title == trimmed)
        return;
    VelmCard renamed = card;
    renamed.title = trimmed;
    renamed.editedAt = Clock::now();
    m_store.duplication().replaceCard(renamed, L("重命名"), std::nullopt, false);
}

bool VelmStore_CardTitles::moveFileAndReplace(const VelmCard& renamed, const QString& from, const QString& to)
{
    const qsizetype index = indexOfCard(m_store.cards(), renamed.id);
    if (index < 0)
        return false;
    const VelmCard stored = m_store.cards().at(index);
    // A pending write of the note's text must land in the file before it moves.
    m_store.library().textCardFiles().flushTextWrite(stored);
    QFile file(from);
    if (QFileInfo::exists(to) || !file.rename(to)) {
        const QString reason = QFileInfo::exists(to) ? L("同名文件已存在") : file.errorString();
        m_store.setWorkspaceNotice(L("没能重命名「%@」：%@", QFileInfo(from).fileName(), reason));
        return false;
    }
    m_store.registerUndo(L("重命名"), [this, stored, from, to] { moveFileAndReplace(stored, to, from); });
    QList<VelmCard> cards = m_store.cards();
    cards[index] = renamed;
    m_store.setCards(cards);
    return true;
}

void VelmStore_CardTitles::setCardColor(const QUuid& id, const std::optional<qint64>& colorIndex)
{
    const qsizetype index = indexOfCard(m_store.cards(), id);
    if (index < 0 || m_store.cards().at(index).colorIndex == colorIndex)
        return;
    VelmCard recoloured = m_store.cards().at(index);
    recoloured.colorIndex = colorIndex;
    m_store.duplication().replaceCard(recoloured, L("换颜色"), std::nullopt, false);
}

}  // namespace tivorel
